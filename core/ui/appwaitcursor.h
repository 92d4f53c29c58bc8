#pragma once

// The wait cursor for a scope, in the application's own files. Not for other code.

#include <QApplication>
#include <QCursor>

class CAppWaitCursor
{
public:
    CAppWaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~CAppWaitCursor() { QApplication::restoreOverrideCursor(); }
    CAppWaitCursor(const CAppWaitCursor &) = delete;
    CAppWaitCursor &operator=(const CAppWaitCursor &) = delete;
};
