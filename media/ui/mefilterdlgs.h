#pragma once

// The small dialogs of the Media Window's list pane.
//
// CMeKeywordFilterDlg ("Keyword Filter"): one check box line per keyword and a
// last line "(no keywords)"; the result is a keyword filter (all lines ticked
// means no filter). CMeSelectLinkTypesDlg ("Select Linked Media"): what "media
// linked to" a record means, kept in five preferences.
//
// Both are modal; their widgets are children. User-interface thread only.

#include "media/ui/melistpane.h"

#include <QDialog>
#include <QRect>
#include <QStringList>

#include <array>

class QCheckBox;
class QListWidget;
class QPushButton;
class QSizeGrip;

class CMeKeywordFilterDlg : public QDialog
{
    Q_OBJECT
public:
    // offered: the keywords to show (sorted without case here); filter: the
    // current filter (its keywords are ticked when it is active, else all).
    CMeKeywordFilterDlg(const QStringList &offered, const CMeKeywordFilter &filter, QWidget *parent = nullptr);
    ~CMeKeywordFilterDlg() override;

    // The filter chosen (valid after OK).
    const CMeKeywordFilter &Result() const { return m_result; }
    QListWidget *List() const { return m_list; }
    QPushButton *OkButton() const { return m_ok; }
    void SetAll(bool ticked);
    // The window rectangle remembered while the program runs (empty at start).
    static QRect RememberedGeometry();
    static void ForgetGeometry();

    void accept() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void UpdateOk();
    void Remember();

    QListWidget *m_list = nullptr;     // child, 2448
    QPushButton *m_ok = nullptr;       // child
    QSizeGrip *m_grip = nullptr;       // child, 1875
    CMeKeywordFilter m_result;
    bool m_initialising = true;
};

class CMeSelectLinkTypesDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CMeSelectLinkTypesDlg(QWidget *parent = nullptr);
    // The five boxes: the record itself, events/facts, sources, places,
    // spouse families with individuals.
    QCheckBox *Box(int index) const { return m_boxes[size_t(index)]; }
    void accept() override;

private:
    std::array<QCheckBox *, 5> m_boxes{};
};
