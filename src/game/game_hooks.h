#pragma once
// Fills in the hook tables the lower game folders own (framework/game_hooks.h,
// player/row_hooks.h, weapons/weapon_hooks.h) with the later folders' answers. Idempotent.
namespace rowfire {

void WireGameHooks();

}  // namespace rowfire
