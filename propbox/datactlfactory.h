#pragma once

// The editor factory that the record tree asks for its data-entry controls.
//
// The model names controls by class name (the schema's control class of a
// field type) and makes them through one registered factory; this library
// registers it at start-up (RegisterDataCtlFactory, called by the
// application before any record is shown). Control classes whose own control
// is not built yet get none, so a field of that kind shows no editor.
//
// Threads: user-interface thread only.

#include <QString>

class CDataCtl;

// A new, not yet created control of the class; null for a class without one.
CDataCtl *CreateDataCtlByClass(const QString &controlClass);
// Registers the factory with the model (idempotent); UnregisterDataCtlFactory
// puts the model's default back (tests, shut-down).
void RegisterDataCtlFactory();
void UnregisterDataCtlFactory();
// The Media Window's record page gets its controls from here (the two above
// call these; datactlmediaform.cpp).
void RegisterMediaFormControls();
void UnregisterMediaFormControls();
