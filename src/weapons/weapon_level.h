#pragma once
// The level model of a gun: which model, how many attachments, which row of the level texture and
// which label a level shows. Pure functions of the level and the model count n (the child count of
// the gun's model holder); the gun applies them to its node tree.
#include <string>

#include "platform/scene/node.h"

namespace rowfire::weapon_level {

// Rows of the level texture; the row repeats every this many levels.
inline constexpr int kTextureRows = 36;
// Offset of one texture row. Deliberately not -1/36: the level texture is laid out for this step.
inline constexpr float kTextureRowStep = -0.0277f;
// Attachments per model (children 0 to 4 of a model).
inline constexpr int kAttachments = 5;
// The highest gun level, and its negative the lowest: far past any a run reaches (a merge or an
// upgrade adds one), and low enough that damage, labels and sums of levels stay within an int.
inline constexpr int kMaxLevel = 1000;

// `level` within -kMaxLevel .. kMaxLevel.
int Bounded(long long level);

// Remainder in [0, divisor): negative levels (hand-edited data) wrap like positive ones.
int FloorMod(int value, int divisor);

// floor(level / n): the model step of a level, beyond the last model for high levels.
int ModelStep(int level, int models);
// Child of the model holder shown at `level`: the model step kept within 0 .. n - 1.
int ModelIndex(int level, int models);
// Attachments shown on a model freshly loaded at `level`: level mod n.
int AttachmentCount(int level, int models);
// The attachment a raise from `level` to `level` + 1 adds, or -1 when it moves on to the next
// model instead (level mod n above 4).
int AttachmentAddedBy(int level, int models);
int TextureRow(int level);
// Main texture offset of the level texture: (0, row x -0.0277).
rf::Vec2 TextureOffset(int level);
// "Lv." and the level + 1.
std::string LabelText(int level);

}  // namespace rowfire::weapon_level

namespace rowfire {

// How a gun shows off the attachment k that a purchase adds on model g: A pushes forward (k 2 on
// models 1 and 4), B lifts and tilts (k 3), C pulls back (the other k up to 4); None when k is
// past the last attachment, where the raise moves on to the next model instead.
enum class AttachmentVariant { None, A, B, C };
AttachmentVariant ChooseAttachmentVariant(int k, int g);

}  // namespace rowfire
