#pragma once

// The Main page of a plugin report's Report Options: the controls the
// script's "options" text defines (report/engine/rptplugin.h), placed in
// dialog units as the definitions lay them out, and the generations field
// when the script has generations.
//
// The values live in the "Plugin" section of the report's definition, not in
// the report options: Show reads them (defaults where none is stored), Take
// only collects them, and the sheet's OK writes them (Commit) after every
// page was checked. A value the script's validation refuses keeps the sheet
// open with the focus in its control. UI thread only.

#include "report/engine/rptplugin.h"
#include "report/ui/rptoptsdlg.h"

#include <QMap>

#include <vector>

class QLabel;
class QSpinBox;
class QWidget;

class CRptPagePluginMain : public CRptPage
{
    Q_OBJECT
public:
    CRptPagePluginMain(QWidget *parent, CRptPluginLink *plugin);

    void Show(const CRptSettings &options) override;
    QString Validate(const CRptSettings &options) const override;
    void Take(CRptSettings &options) const override;
    bool ShowDefaults() override;
    void Commit() override;
    QWidget *RefusedControl() const override { return m_refused; }

    // Dialog units of the page's font: pixels of x horizontal, y vertical units.
    int DluX(int x) const;
    int DluY(int y) const;

    // The controls, in definition order (static definitions have a label only).
    struct Control
    {
        CRptPluginControl def;
        QLabel *label = nullptr;    // children
        QWidget *input = nullptr;
    };
    const std::vector<Control> &Controls() const { return m_controls; }
    QLineEdit *GenerationsEdit() const { return m_generations; }
    // The value a control holds, as stored and validated ("1"/"0" for check boxes).
    static QString ValueOf(const Control &control);
    bool IsModified() const { return m_modified; }

private:
    void SetValue(Control &control, const QString &value);

    CRptPluginLink *m_plugin;   // not owned: the report's
    std::vector<Control> m_controls;
    QLabel *m_generationsLabel = nullptr;
    QLineEdit *m_generations = nullptr;
    QSpinBox *m_generationsSpin = nullptr;
    mutable QWidget *m_refused = nullptr;
    mutable QMap<QString, QString> m_pending;   // key -> value, taken and not yet written
    bool m_modified = false;
    bool m_loading = false;
};
