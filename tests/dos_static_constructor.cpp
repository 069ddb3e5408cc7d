// A static constructor, which KALDOR.EXE's start would never run: linked
// into the DOS program, it must make the link fail rather than be skipped.
namespace {

struct RunsAtStart {
  RunsAtStart() { value = 1; }
  volatile int value = 0;
};

RunsAtStart runs_at_start;

}  // namespace
