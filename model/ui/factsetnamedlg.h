#pragma once

// CFactSetNameDlg ("Fact Set Name"): asks for the name of a new, renamed or
// destination fact set and whether it belongs to the current project only.
// The Fact Types dialog (copying a fact type "to other...") and the fact-sets
// dialog use it. It changes nothing itself: the caller acts on the name.

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;

class CFactSetNameDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 949;

    explicit CFactSetNameDlg(QWidget *parent = nullptr);

    // In and out.
    QString name;
    bool project = false;
    // In: the set's present name (renaming); empty for a new set.
    QString previousName;
    bool previousProject = false;
    bool editable = true;
    // Copy-destination mode: the fact type being copied.
    bool copyMode = false;
    QString factName;
    bool factFamily = false;
    bool factAttribute = false;

    void Initialise();

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_initialised = false;
    QLineEdit *m_name = nullptr;         // 1395
    QCheckBox *m_project = nullptr;      // 3128
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
