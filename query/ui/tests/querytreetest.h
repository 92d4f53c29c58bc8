// The start of the query window tests: a quiet model, the record kinds'
// columns as a new user has them, and a small tree read from GEDCOM text
// whose load report goes into a temporary folder of the suite's own.

#pragma once

#include "core/startup.h"
#include "model/gedcom/gedcomreader.h"
#include "prefs/prefs.h"
#include "testing/quietsink.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Call through ASSERT_NO_FATAL_FAILURE: a model that does not start stops
// the suite's set-up.
inline void StartQueryTree(const QByteArray &gedcom, const QString &name, QTemporaryDir **folder)
{
    ASSERT_TRUE(LindorelTest::StartQuietModel());
    for (int kind = 0; kind < CPrefs::kColumnSetKinds; ++kind)
        CPrefs::SetDefaultColumnSet(kind);
    *folder = new QTemporaryDir;
    GedcomReadOptions options;
    options.reportFolder = (*folder)->path();
    GedcomReadResult result;
    ReadGedcomBytes(gedcom, name, options, &result);
}
