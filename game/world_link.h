#pragma once
// What the game flow asks of the world (the player entity, its weapons and
// the camera), which sits beside the game: the program hands the game these
// operations at start-up. Each may be missing; then that part is skipped,
// as it is while no player exists.

struct WorldLink {
  // Before a save: the current weapon's total back into the stock.
  void (*writeBackCurrentWeapon)();
  // After a checkpoint's stock and money are back: the current weapon's
  // clip and total, the grenades, the position, the checkpoint cinematic
  // and the camera.
  void (*restoreCheckpointPlayer)();
  // The grenade state's clip and total from stock[2].
  void (*grenadesFromStock)();
  // At the start of a level: the player's weapons refilled from the saved
  // game and the stock's backup kept.
  void (*restorePlayerAmmo)();
};

// Kept for the whole run; null: none.
void SetWorldLink(const WorldLink* link);
const WorldLink* GetWorldLink();
