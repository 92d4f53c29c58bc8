#pragma once

// The program's pictures read from the source tree while a test runs; the
// image folder it had is put back afterwards.

#include "ui/uiappsink.h"

#include <QString>

namespace DiagramTest {

class SourceImages
{
public:
    SourceImages() : m_folder(UiImageFolder()) { UiSetImageFolder(QStringLiteral(LINDOREL_SOURCE_DIR "/data/ui")); }
    ~SourceImages() { UiSetImageFolder(m_folder); }
    SourceImages(const SourceImages &) = delete;
    SourceImages &operator=(const SourceImages &) = delete;

private:
    QString m_folder;
};

} // namespace DiagramTest
