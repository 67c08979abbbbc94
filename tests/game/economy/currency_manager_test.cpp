// The balance in the store, earning with the income multiplier, spending, the run's money, the
// money display, and stored balances that are not usable.
#include "economy_fixture.h"

namespace rowfire {
namespace {

// Checks the balance at three places that must agree: the stored "Currency" value, Money() and the
// text of the label. SetUp builds the money display by hand, with its label below a node that
// rests at x = 100, and connects the label to the manager. Most tests write a balance into the
// store, call the manager and read the store back through Stored(). Tests of loading and of the
// slide also run frames, since the first frame is when the saved balance is shown and written
// back.
class CurrencyTest : public testing::EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    display = scene().CreateNode("MoneyDisplay");
    display->SetLocalPosition({100, 7, 0});
    label = scene().CreateNode("MoneyText", display)->AddComponent<rf::TextLabel>();
    currency->MoneyText = label;
  }
  // What the store holds, past the key rules that a read applies; -1 when nothing is stored.
  float Stored() {
    // Lists the raw entries and so triggers no warning of its own. std::get throws if the entry is
    // not a float, so after storing another type this may be called only once a frame has replaced
    // it.
    for (const rf::PrefEntry& e : host->Prefs().List())
      if (e.key == "Currency") return std::get<float>(e.value);
    return -1.0f;
  }
  rf::Node* display = nullptr;
  rf::TextLabel* label = nullptr;
};

TEST_F(CurrencyTest, EarningCountsTheIncomeMultiplierAndTheFinishMultiplier) {
  // The multiplier is 1 + 0.5 x 2 = 2, so 100 with a finish multiplier of 3 adds 100 x 3 x 2 =
  // 600, and -10 adds -20.
  Entry("Income").IncreaseAmount = 0.5f;
  Entry("Income").level = 2;
  struct Case {
    float value, fin, added;
  } cases[] = {{100, 1, 200}, {100, 3, 600}, {0, 5, 0}, {-10, 1, -20}};
  for (const Case& c : cases) {
    // Starts each case from 50, so that the amounts added don't build up.
    host->Prefs().SetFloat("Currency", 50);
    currency->EarnMoney(c.value, c.fin);
    EXPECT_FLOAT_EQ(Stored(), 50 + c.added) << c.value << " x " << c.fin;
    EXPECT_FLOAT_EQ(currency->Money(), 50 + c.added);
  }
  EXPECT_FLOAT_EQ(currency->IncomeMultiplier(), 2.0f);
  Entry("Income").level = 0;
  EXPECT_FLOAT_EQ(currency->IncomeMultiplier(), 1.0f);
}

TEST_F(CurrencyTest, SpendingIsUncheckedAndTheLabelFollowsEveryChange) {
  host->Prefs().SetFloat("Currency", 1200);
  currency->SpendMoney(200);
  EXPECT_FLOAT_EQ(Stored(), 1000);
  EXPECT_EQ(label->Text(), "1K");
  currency->SpendMoney(1050);
  EXPECT_FLOAT_EQ(Stored(), -50) << "the balance may go negative";
  EXPECT_EQ(label->Text(), "-50");
  // The debt is the player's balance: the next earning pays it off first.
  currency->EarnMoney(100000, 1);
  // Income is at level 0 here, so the full 100000 is added to -50.
  EXPECT_FLOAT_EQ(Stored(), 99950);
  EXPECT_EQ(label->Text(), "99.95K");
  EXPECT_EQ(Warnings("\"Currency\""), 0);
}

TEST_F(CurrencyTest, FirstFrameSlidesTheDisplayInWithTheSavedBalance) {
  host->Prefs().SetFloat("Currency", 12345);
  host->Frame();
  EXPECT_EQ(label->Text(), "12.35K");
  EXPECT_FLOAT_EQ(Stored(), 12345) << "written back unchanged";
  // Frames are counted from the first one: 1 + 2 + 11 + 1 = 15, the whole length of the slide.
  host->RunFrames(2);  // the tween started on the first frame and moved with it
  EXPECT_GT(display->LocalPosition().x, 100) << "InBack first pulls away from the target";
  host->RunFrames(11);
  EXPECT_LT(display->LocalPosition().x, 100);
  EXPECT_GT(display->LocalPosition().x, 0);
  host->RunFrames(1);  // 15 frames: 0.25 s
  // Compared exactly: the finished slide must land on its target and leave y at 7.
  EXPECT_EQ(display->LocalPosition(), rf::Vec3(0, 7, 0));
  currency->CloseCurrency();
  host->RunFrames(15);
  EXPECT_EQ(display->LocalPosition(), rf::Vec3(100, 7, 0));
}

TEST_F(CurrencyTest, RunMoneyIsHeldApartUntilPaidOut) {
  currency->InGameMoney = 5;  // its scene value
  currency->EarnInGameMoney(35);
  currency->EarnInGameMoney(35);
  // 5 + 35 + 35 = 75: earning adds to the scene's value and applies no income multiplier.
  EXPECT_FLOAT_EQ(currency->InGameMoney, 75);
  EXPECT_FLOAT_EQ(currency->Money(), 0) << "fresh install";
  currency->EarnMoney(currency->InGameMoney, 1);
  EXPECT_FLOAT_EQ(Stored(), 75);
  EXPECT_FLOAT_EQ(currency->InGameMoney, 75) << "nothing here resets it";
}

TEST_F(CurrencyTest, UnusableStoredBalancesReadAsZeroWithAWarning) {
  struct Case {
    const char* name;
    void (*store)(rf::PrefsStore&);
    float read;
    const char* warning;
  } cases[] = {
      {"text", [](rf::PrefsStore& p) { p.SetString("Currency", "lots"); }, 0,
       "\"Currency\" is stored as a string, not a float; using 0"},
      {"int", [](rf::PrefsStore& p) { p.SetInt("Currency", 300); }, 0,
       "is stored as an int, not a float"},
      {"infinite", [](rf::PrefsStore& p) { p.SetFloat("Currency", INFINITY); }, 0, "holds inf"},
      {"negative", [](rf::PrefsStore& p) { p.SetFloat("Currency", -5000); }, -5000, nullptr},
      {"usable", [](rf::PrefsStore& p) { p.SetFloat("Currency", 5000); }, 5000, nullptr},
  };
  for (const Case& c : cases) {
    // Replaces the host and all the fixture's pointers, so neither the stored value nor the
    // warnings of the previous case remain.
    SetUp();  // a fresh host, capture restarted
    c.store(host->Prefs());
    host->Frame();
    EXPECT_FLOAT_EQ(currency->Money(), c.read) << c.name;
    EXPECT_FLOAT_EQ(Stored(), c.read) << c.name << ": the first frame stores a usable balance";
    // The balance has been read more than once by now, yet one warning is expected. A case without
    // a warning must log none that mentions Currency.
    EXPECT_EQ(Warnings(c.warning ? c.warning : "Currency"), c.warning ? 1 : 0) << c.name;
  }
  // Reads the label of the last case, so the usable balance of 5000 has to stay at the end of the
  // list.
  EXPECT_EQ(label->Text(), "5K");
}

TEST_F(CurrencyTest, WithoutAnIncomeUpgradeEarningIsUnmultiplied) {
  // Income is the last entry in the fixture's list, so this removes exactly that one.
  upgrades->IncrementalList.pop_back();
  currency->EarnMoney(10, 2);
  currency->EarnMoney(10, 1);
  // 10 x 2 + 10 x 1 = 30: the finish multiplier still counts when the income entry is absent.
  EXPECT_FLOAT_EQ(Stored(), 30);
  // Two earnings give one warning, so the missing entry is not reported on each use.
  EXPECT_EQ(Warnings("no entry with ID \"Income\""), 1);
}

}  // namespace
}  // namespace rowfire
