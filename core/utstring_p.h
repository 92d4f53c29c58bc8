#pragma once
// Small helpers shared by the string utilities' source files (not installed API).

#include <QChar>

namespace UtStringDetail {

inline bool isBlankOrTab(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace UtStringDetail
