#pragma once

// The small dialogs of chart and diagram-type files: a name for a chart or a
// type (checked as a file name, asking before an existing file is replaced)
// and the list of the project's saved charts.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QLineEdit;
class QListWidget;
class QPushButton;

class CRtChartDlg : public QDialog
{
    Q_OBJECT
public:
    // chart: a chart name (else a diagram-type name); folder: where the file
    // goes; extension without the dot.
    CRtChartDlg(QWidget *parent, const QString &name, const QString &folder, const QString &extension, bool chart);
    QString Name() const { return m_name; }
    QLineEdit *Edit() const { return m_edit; }
    void accept() override;

private:
    QLineEdit *m_edit;
    QString m_folder, m_extension, m_name;
    QString m_start;   // the name the dialog opened with, trimmed
    bool m_chart;
};

class CRtChartListDlg : public QDialog
{
    Q_OBJECT
public:
    // In select mode the list chooses one chart for the caller: "Select
    // Chart" with OK and Cancel, no import, export, delete or row menu.
    CRtChartListDlg(QWidget *parent, const QString &folder, bool selectMode = false);
    bool SelectMode() const { return m_selectMode; }
    QString ChosenPath() const { return m_path; }
    // 0 as stored, 1 with box autosizing disabled.
    int OpenMode() const { return m_mode; }
    QListWidget *List() const { return m_list; }
    // Chooses a row and a mode as the buttons do (tests).
    void Choose(int row, int mode);

    // Import and Export are the application's (installing a chart file in
    // the folder, saving a copy of one); without them the buttons are hidden.
    std::function<bool(QWidget *)> importChart;
    std::function<void(QWidget *, const QString &)> exportChart;
    void showEvent(QShowEvent *event) override;

    // The buttons' work, callable from tests.
    void OpenSelected();
    void DeleteSelected();
    void ExportSelected();
    void ImportChart();
    void Refill();
    void UpdateButtons();
    QPushButton *OpenButton() const { return m_open; }
    QPushButton *ExportButton() const { return m_export; }
    QPushButton *DeleteButton() const { return m_delete; }
    QPushButton *ImportButton() const { return m_import; }
    QPushButton *CloseButton() const { return m_close; }

private:
    void ShowMenu(const QPoint &at);
    QString PathOf(int row) const;

    QListWidget *m_list;
    QPushButton *m_open, *m_import, *m_export, *m_delete, *m_close;
    QString m_folder, m_path;
    int m_mode = 0;
    bool m_selectMode = false;
};
