#pragma once

// CWordSplitDlg ("Validating Gedcom File"): asked while another program's
// GEDCOM file is opened when its long texts were continued in the middle of
// a word (CONC between two letters or digits). It shows samples of the joins,
// the join marked by a hyphen ("the-animal"), and asks whether each sample is
// two words (the writing program dropped the blank at the line end: the file
// is read again with the blanks put back) or one word cut in two (the texts
// are right as read). Cancel stops the open (or the import) that asks.
//
// User-interface thread only.

#include "recordlists/ui/recdlgbase.h"

#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

class CWordSplitDlg : public CRecDlgBase
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 410;
    enum : int { kListId = 1902, kTwoWordsId = 1903, kOneWordId = 1904, kDontKnowId = 1905, kExplanationId = 1295 };

    explicit CWordSplitDlg(QWidget *parent = nullptr);

    // In: the samples. Out: true when the texts must be repaired; true when
    // the user cancelled (Cancel, Escape or the close box), which stops the
    // open. A question nobody answered (no window to ask in) is no Cancel.
    QStringList samples;
    bool repair = false;
    bool cancelled = false;

    // The samples the list shows, in its order.
    QStringList ShownSamples() const;
    // The samples to show: first those whose first hyphen is followed by a
    // letter, then those whose first hyphen is followed by anything else;
    // samples without a hyphen or ending in their first hyphen are left out.
    static QStringList OrderSamples(const QStringList &samples);

public slots:
    void accept() override;
    void reject() override;

protected:
    bool OnInitDialog() override;

private:
    void Choose(int id);

    QListWidget *m_list = nullptr;
    QRadioButton *m_twoWords = nullptr, *m_oneWord = nullptr, *m_dontKnow = nullptr;
    QLabel *m_explanation = nullptr;
    QPushButton *m_ok = nullptr;
};
