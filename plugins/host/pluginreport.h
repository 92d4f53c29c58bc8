#pragma once

// Plugin reports: a report whose sections a Lua script writes.
//
// CQkPluginReport runs the script of one report: it reads the script's
// requirements once ("QK_Requirements"), and calls its entry functions for the
// start-up, the options page (validation, reset), and the content of every
// record and miscellaneous section. CNewReportPlugin is the report kind
// (type 14) that owns it; RegisterPluginReportKind makes the factory create it.
//
// Script errors are shown ("Error in plugin function ...") and the call
// fails; the main windows are disabled while sections are written. UI thread only.

#include "plugins/host/qkplugin.h"
#include "report/engine/newreport.h"
#include "report/engine/rptplugin.h"

#include <QString>

#include <algorithm>

class CQkPluginReport final : public CQkPlugin, public CRptPluginLink
{
public:
    // Script path: folder (with its trailing "/") + name + ".qk_lua".
    CQkPluginReport(CNewReport *report, const QString &name, const QString &folder);
    ~CQkPluginReport() override;

    // Loads and runs the script once and reads its requirements.
    bool PrepareReport(QString &error);
    void ReadRequirements();
    // One entry of the "options" text from position (at its "~"), which is
    // left at the entry's end; false at the end of the entries.
    static bool ParseOptionEntry(const QString &text, int &position, CRptPluginOptionDef &out);
    // "Error in plugin function "<function>"" (and the script's message) in an OK box.
    void ReportError(const char *function, const QString &detail = QString());

    // ---- the requirements as the report and its options read them ----
    int GetRecordKind() const;
    QString GetTitle() const;
    // "none" 3, "plugin" 2, "options" 1 (case ignored), else 0.
    int GetStartupMode() const;
    QString GetGenerationsDefault() const { return generationsDefault; }
    // Clamped to 1-3.
    int GetHeadingLevels() const;
    int GetColumnIndents() const { return columnIndents; }
    bool HasColumnGap() const { return columnGap; }
    bool HasParaIndent() const { return paraIndent; }
    // The report's definition file (empty without a report).
    QString GetReportOptionsFile() const;
    // The report is a part of a book, and that book item's heading.
    bool IsBookContext() const;
    QString GetBookItemHeading() const;
    bool PromptUserOptions(bool &cancelled);
    bool GetRecordSectionContent(CNewRptEntry &entry, int index, int count);
    bool GetMiscSectionContent(CNewRptEntry &entry, int index, const QList<CRecordNode *> *records);
    // The Report Options sheet for the report (the script's callback): 1 OK, 2 Cancel.
    int ShowReportOptions(void *parent);
    CNewReport *Report() const { return m_report; }

    // ---- CRptPluginLink ----
    bool TakesRecordCollection() const override { return recordCollection; }
    bool HasGenerations() const override { return generations; }
    QString GenerationsDefault() const override { return GetGenerationsDefault(); }
    int RecordsMin() const override { return recordsMin; }
    int RecordsMax() const override { return recordsMax; }
    QString OptionsText() const override { return options; }
    void GetOptionTabs(bool tabs[7]) const override;
    int HeadingLevels() const override { return GetHeadingLevels(); }
    void GetFontFlags(bool shown[10]) const override;
    int ColumnIndents() const override { return std::clamp(columnIndents, 0, 4); }
    bool UsesParagraphIndent() const override { return paraIndent; }
    bool UsesColumnGap() const override { return columnGap; }
    QStringList PictureCategories() const override;
    QString DefinitionPath() const override { return GetReportOptionsFile(); }
    int StartupMode() const override { return GetStartupMode(); }
    bool Startup(QString &error, bool &called, bool &cancelled) override;
    bool ValidateUserOption(const QString &key, const QString &value, QString &message) override;
    bool Reset(const QString &tabName) override;
    int MiscSectionsRequired() override;

    const CRptSettings *GetReportContext() const override;

    // Requirements (defaults until read).
    QString recordType;
    bool recordCollection = false;
    int recordsMin = 0;
    int recordsMax = -1;
    QString options;
    QString tabs;
    QString fonts;
    QString pictureCategories;
    QString title;
    QString startup;
    bool generations = false;
    QString generationsDefault;
    int headingLevels = 0;
    bool columnGap = false;
    int columnIndents = 0;
    bool paraIndent = false;

private:
    // Pushes the global function; false (nothing pushed) when the script has none.
    bool BeginCall(const char *function);
    // lua_pcall; a failure shows "Error in plugin function ..." and gives false.
    bool Call(const char *function, int arguments, int results);
    // A registry reference to the value on top (left there), and its release.
    int HoldTop();
    void Release(int reference);
    // Hands the section object's tree (on the stack at index) to the entry.
    bool HandOver(CScriptSection *object, CNewRptEntry &entry);

    CNewReport *m_report;   // not owned
    bool m_requirementsRead = false;
};

class CNewReportPlugin final : public CNewReport
{
public:
    CNewReportPlugin(const QString &name, int location, void *owner = nullptr);
    ~CNewReportPlugin() override;

    CRptPluginLink *GetPlugin() const override { return m_plugin.get(); }
    CQkPluginReport *Plugin() const { return m_plugin.get(); }
    bool Start(QString &error) override;
    bool PromptForOptions(bool &cancelled) override;
    bool RecordKindValid() override;
    bool ResetOptionTab(int group) override;
    QString EntryTitle(const CNewRptEntry &entry) const override;
    QString DisplayName() const override;
    QString GetTitle() const override;
    bool WriteEntry(CNewRptEntry &entry) override;
    bool WriteEntryWithRecords(CNewRptEntry &entry, const QList<CRecordNode *> &records) override;
    bool ChooseSubjects() override;

private:
    bool WriteMiscEntry(CNewRptEntry &entry, const QList<CRecordNode *> *records);

    std::unique_ptr<CQkPluginReport> m_plugin;
};

// The report factory's creator for type 14 (called by RegisterPluginServices).
void RegisterPluginReportKind();
void UnregisterPluginReportKind();
