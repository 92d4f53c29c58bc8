#pragma once

// CChooseLangDlg ("Choose Language"): UK or US English, asked at start-up
// while the "Language" preference is not chosen yet. The opener presets
// ukEnglish, runs it and reads ukEnglish afterwards.
//
// User-interface thread only.

#include "recordlists/ui/recdlgbase.h"

class QListWidget;
class QLocale;

class CChooseLangDlg : public CRecDlgBase
{
    Q_OBJECT
public:
    explicit CChooseLangDlg(QWidget *parent = nullptr);

    bool ukEnglish = false;   // in: preset; out: the choice

    QListWidget *List() const { return m_list; }
    void accept() override;

protected:
    bool OnInitDialog() override;

private:
    QListWidget *m_list = nullptr;   // 2247
};

// The English variant for a "Language" preference that is not chosen yet
// (-1, or -2 to ask in any case): UK English without asking on a system whose
// language is English (United Kingdom), else the question, preset to UK
// English only there. Where no one can answer (no screen and no test hook)
// only an American system takes US English. True for UK English.
bool ChooseEnglishVariant(QWidget *parent, int languagePreference, const QLocale &system);
