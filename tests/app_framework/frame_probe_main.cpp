// The framework's test program: the game's shell and application model
// running a canvas built on the framework's CvLib.

#include "app/program_main.h"
#include "app/static_class.h"
#include "app_framework/frame_probe.h"
#include "runtime/stack_top.h"

int main(int argc, char** argv) {
  RecordStackTop(__builtin_frame_address(0));
  const MidletProgram program = {&GetProgramStatics(), &CreateMidlet<FrameProbeMidlet>, &FrameProbePaused};
  return RunProgram(argc, argv, program);
}
