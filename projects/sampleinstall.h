// The sample project's installation into the projects folder.
//
// The first start of a new user installs it without asking. The projects
// folder may already hold a sample project: one the user has edited, one
// another running instance has open, one a colleague keeps in a shared
// projects folder. The first start never overwrites such a copy: it installs
// only when there is none, and refreshes one only when it is still exactly as
// an earlier installation left it (every file as installed, nothing added).
// Each installation records what it copied in a list beside the project
// (kSampleInstallListName: the size and SHA-256 of each file), which is how
// a later start tells an untouched copy from the user's.
//
// The explicit "Reset Sample Project" (the user has agreed that all changes
// are discarded) copies over the user's copy: ResetSampleProjectFolder.

#pragma once

#include <QString>

// The list of the installed files, in the sample project's folder.
inline constexpr char kSampleInstallListName[] = ".lindorel-sample-install";

enum class SampleInstallOutcome {
    Installed,      // there was none: the sample was copied in
    Refreshed,      // an untouched earlier installation was replaced
    AlreadyCurrent, // the copy there is the installed sample as it stands
    KeptUsersCopy,  // the copy there has changes (or cannot be told apart): left alone
    Failed,         // the copy could not be made; nothing of the user's was touched
};

// The first start's installation of the sample folder `source` as `target`
// (both the project's folder, "<...>/Lindorel Sample Project"). The copy is
// made beside the target under a hidden name and moved into place, so a
// half-made copy never shows and a copy that appears meanwhile is never
// written over.
SampleInstallOutcome InstallSampleProjectIfUnchanged(const QString &source, const QString &target);

// The explicit reset: the generated files of the copy there go (layouts,
// caches, chart and book files, packages, snapshots), the sample is copied
// over it and the installation list is written again. False when the copy
// failed.
bool ResetSampleProjectFolder(const QString &source, const QString &target);

// True when the folder holds the files the list names, each as listed, and
// no other file (generated caches and layouts aside). False without a list.
bool SampleFolderMatchesInstallList(const QString &target);
