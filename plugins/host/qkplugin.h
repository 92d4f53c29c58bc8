#pragma once

// CQkPlugin: one Lua state and everything a plugin needs while it runs: the
// paths, the loaded source, the string encoding, the flags the script API
// reads (read-only, debug), the result set the script builds and the script
// objects it must free when the state closes. All live plugin objects form one
// global list, through which the script API finds the object of the state that
// called it (FindPluginByState, move-to-front).
//
// Ownership: the plugin owns its state, source buffer, result set and the
// script objects on its three lists. UI thread only.

#include <QByteArray>
#include <QString>

struct lua_State;
class CDataNode;
class CDateNode;
class CQkResultSet;
class CRichText;
class CRptSection;
class DTDate;

// Script objects held by the script's userdata.
struct CScriptItemPtr
{
    CDataNode *node = nullptr;   // not owned
    CScriptItemPtr *next = nullptr;
};
struct CScriptRichText;   // qkplugin.cpp
CRichText *ScriptRichTextValue(CScriptRichText *object);
// A script's report section: the section it writes (owned when made by
// qkNewSection; a child made by NewChildSection belongs to its parent).
struct CScriptSection
{
    CRptSection *section = nullptr;
    bool owned = false;
    CScriptSection *next = nullptr;
};
class CRptSettings;
class CAgeNode;

class CQkPlugin
{
public:
    enum Encoding : int { kAnsi = 1, kUtf8 = 2 };

    CQkPlugin();
    virtual ~CQkPlugin();
    CQkPlugin(const CQkPlugin &) = delete;
    CQkPlugin &operator=(const CQkPlugin &) = delete;

    // ---- state (scriptstate.cpp) ----
    // A new state with the standard libraries, the script API and the search
    // paths; false when none can be made.
    bool InitLuaState();
    // Closes IUP when a script used it, closes the state, frees the source and the script objects.
    void CloseState();

    // ---- loading and running (pluginrun.cpp) ----
    bool LoadScript(const QString &path, QString &error);
    // The chunk reader: the whole file once (after a UTF-8 byte-order mark), then nothing.
    const char *ReadChunk(size_t *size);
    bool RunChunk();
    // Loads (when not loaded) and runs the chunk once; for the entry-function plugins.
    bool Prepare(QString &error);
    bool RunChunkOnce();

    // ---- script objects; each pushes its userdata (null when it cannot be made) ----
    CScriptItemPtr *NewItemPtr(CDataNode *node = nullptr);
    DTDate *NewDatePoint();
    CDateNode *NewDate();
    CAgeNode *NewAge();
    CScriptRichText *NewRichText();
    CScriptSection *NewSection(bool owned);
    void FreeItemPtr(CScriptItemPtr *item);
    // Date points, dates and ages are not listed: their userdata owns them.
    static void FreeDatePoint(DTDate *date);
    static void FreeDate(CDateNode *date);
    static void FreeAge(CAgeNode *age);
    void FreeRichText(CScriptRichText *text);
    void FreeSection(CScriptSection *section);
    void FreeScriptObjects();
    // Item pointers to deleted nodes become null; rich-text links to deleted records are cleared.
    void DropDeletedReferences();

    // The context of the report a report plugin writes: its options (null for
    // other plugins, and for a report plugin without a report).
    virtual const CRptSettings *GetReportContext() const { return nullptr; }
    // Gives up every script section object that holds a section of the tree
    // under root (the tree has been handed to a report).
    void ForgetSectionTree(const CRptSection *root);

    // ---- values ----
    // Pushes a text in the plugin's encoding (a lossy ANSI conversion sets accentLoss).
    void PushString(const QString &text);
    QString ToQString(const QByteArray &bytes) const;
    // With a table on top of the stack.
    void SetTableBool(const QString &key, bool value);
    void SetTableString(const QString &key, const QString &value);
    // "Warning: ..." in the editor's output when debugging; otherwise nothing.
    void WriteWarning(const QString &text);

    CQkResultSet *TakeResultSet();
    CQkResultSet *ResultSet(bool create);

    lua_State *state = nullptr;
    void *ownerWindow = nullptr;
    bool loaded = false;
    bool ran = false;
    QString scriptPath;
    QString chunkPath;
    QString extraModuleFolder;
    bool debug = false;
    QByteArray source;
    bool sourceRead = false;
    int encoding = kAnsi;
    bool readOnly = true;
    int outputDestination = 0;   // 0 Query Window, 1 Media Window
    bool accentLoss = false;
    bool userCancelled = false;
    bool surnameOverrideActive = false;
    bool surnameOverrideValue = false;
    bool savedSurnameCase = false;
    int kind = 0;                 // 1 report plugin
    void *editor = nullptr;
    bool reDisableMainWindows = true;
    // A language pack's script: it only formats text, so its state is made
    // without what starts programs, writes files or loads native code
    // (os.execute, io.popen, io.open for writing, package.loadlib, ...).
    bool textOnly = false;

    CScriptItemPtr *itemPtrs = nullptr;     // owned list
    CScriptRichText *richTexts = nullptr;   // owned list
    CScriptSection *sections = nullptr;     // owned list

    CQkPlugin *nextPlugin = nullptr;

    // The state's memory (scriptstate.cpp): bytes in use, the limit taken
    // from PluginMemoryLimit when the state was made, and whether the
    // allocator refused to grow past it (or for a pending Stop).
    size_t memoryUsed = 0;
    size_t memoryLimit = 0;
    bool memoryRefused = false;
    bool stateReady = false;   // made: a pending Stop refuses growth from now on

private:
    CQkResultSet *m_resultSet = nullptr;   // owned
};

// The plugin object that owns a state (moved to the front of the list); null when none.
CQkPlugin *FindPluginByState(lua_State *state);
// The rich text that the clipboard plugin (<program plugins>/Misc/clipboard_html.qk_lua)
// makes of the clipboard's HTML: its QK_GetRichText(flag) must return a qk.RICHTEXT.
bool GetClipboardRichText(CRichText &out, bool flag);
CQkPlugin *FirstPlugin();
void DropDeletedReferencesAll();
void PurgeResultSetsAll();
