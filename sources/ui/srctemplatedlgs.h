#pragma once

// The small dialogs of the source template windows: the clone dialog (975),
// which names a copy of a definition and its collection, and the start dialog
// (1125), which offers the Essentials collection to a project without source
// templates. Controls carry their ids as object names.

#include <QDialog>
#include <QStringList>

class CSrcTempCollDlg;
class QComboBox;
class QLineEdit;
class QRadioButton;

class CSrcTemplateCloneDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 975;
    enum : int { kName = 1395, kCollection = 2966 };

    // browser: for its collections (null ends the dialog with Cancel).
    CSrcTemplateCloneDlg(QWidget *parent, CSrcTempCollDlg *browser, const QString &name, const QString &collection);
    QString ChosenName() const { return m_chosenName; }
    QString ChosenCollection() const { return m_chosenCollection; }
    void accept() override;

private:
    CSrcTempCollDlg *m_browser = nullptr;   // not owned
    QLineEdit *m_name = nullptr;
    QComboBox *m_collection = nullptr;
    QString m_chosenName, m_chosenCollection;
};

class CSrcTemplateStartDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 1125;
    enum : int { kYes = 3093, kNo = 3094, kLink = 2826 };

    explicit CSrcTemplateStartDlg(QWidget *parent);
    // Whether "Yes please" is chosen.
    bool AddEssentials() const;

private:
    QRadioButton *m_yes = nullptr;
};
