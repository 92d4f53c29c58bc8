#pragma once

// Marks at the steps of a read (the parts begun, read and taken in, the links
// resolved, the family repairs, the passes ...), for measuring
// (gedcom_bench --marks): the hook, when set, is called with the step just
// ended, on the thread that ended it (the reading thread, or a thread beside
// it: the hook must take calls from several threads at once). Null (the
// default) costs one test per step.

using GedcomStepHook = void (*)(const char *step);
void SetGedcomStepHook(GedcomStepHook hook);
void GedcomStepMark(const char *step);
// Whether a hook is set (a mark whose text costs something to make is made
// only then).
bool GedcomStepHooked();
