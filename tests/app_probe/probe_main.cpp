// The probe program: the shell, the application model and the renderer run
// exactly as in the game, with a MIDlet that draws a known picture.

#include "app/program_main.h"
#include "app/static_class.h"
#include "app_probe/probe_midlet.h"
#include "app_probe/probe_sound.h"
#include "runtime/stack_top.h"

int main(int argc, char** argv) {
  RecordStackTop(__builtin_frame_address(0));
  const MidletProgram program = {&GetProgramStatics(), &CreateProbeMidlet, &ProbePaused};
  return RunProgram(argc, argv, program);
}
