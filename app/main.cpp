// Entry point of the game.

#include "app/program_main.h"
#include "app/static_class.h"
#include "game/corv_thorn.h"
#include "runtime/stack_top.h"

int main(int argc, char** argv) {
  // Taken in main's own frame, before RunProgram, which relies on its caller to have recorded it.
  RecordStackTop(__builtin_frame_address(0));
  const MidletProgram program = {&GetProgramStatics(), &CreateMidlet<CorvThorn>, &CorvThornPaused};
  return RunProgram(argc, argv, program);
}
