#pragma once

// CPrefsPage: the base of every page of the Preferences dialog.
//
// A page is mostly a table: each row binds one control (found by its control
// id, its objectName) to one preference, with the control's kind, how the
// preference maps to the control and back, the value "Restore Defaults" puts
// in, and the checks the save direction runs (integer ranges, text lengths).
// The page builds its controls with the Add... helpers, which create the
// widget, lay it out and append the row; pages add what the table cannot say
// (cross checks, follow-up work after storing, buttons that open dialogs) in
// the virtual hooks.
//
// Protocol with the dialog (CPrefsDlg): a page gets its controls the first
// time it is shown (Create); Validate runs every check and shows the first
// failure's message with the focus on the control; OnOK stores the values and
// saves the store; OnCancel drops the page's edits. A page never shown is never
// validated and stores nothing.
//
// UI thread only. The page is owned by the dialog (Qt parent).

#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class CPrefsDlg;
struct LogFont;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

// Kinds of bound controls; the value each exchanges with its preference.
enum class PrefCtl : quint8 {
    Check,     // QCheckBox: bool
    Combo,     // drop-down list: int list index (-1 none)
    EditCombo, // editable combo box: QString text
    IntEdit,   // QLineEdit: int, checked for a number and its range
    Text,      // QLineEdit: QString
    Slider,    // QSlider: int position
    Measure,   // QLineEdit: quint32 thousandths of an inch, shown in the user's unit
};

struct CPrefsBinding
{
    QString id;                                    // control id (objectName)
    PrefCtl kind = PrefCtl::Check;
    std::function<QVariant()> load;                // preference -> control value
    std::function<void(const QVariant &)> store;   // control value -> preference
    QVariant restore;                              // Restore Defaults; invalid: kept
    bool ranged = false;                           // IntEdit: check min..max
    int min = 0;
    int max = 0;
    QString rangeMessage;                          // empty: the standard message
    int maxLength = 0;                             // Text: 0 unlimited
    QString tooLongMessage;
    bool advancedOnly = false;                     // shown and stored only in advanced mode
    bool stored = true;                            // false: not kept in the store
    QWidget *widget = nullptr;                     // not owned (page's child)
};

class CPrefsPage : public QWidget
{
    Q_OBJECT
public:
    CPrefsPage(int templateId, const QString &caption);
    ~CPrefsPage() override;

    int TemplateId() const { return m_templateId; }
    QString Caption() const { return m_caption; }
    CPrefsDlg *Owner() const { return m_owner; }      // not owned
    void SetOwner(CPrefsDlg *owner) { m_owner = owner; }
    // True once the page has its controls (it was shown).
    bool HasWindow() const { return m_created; }
    // Advanced mode of the owning dialog (Shift held when it opened).
    bool IsAdvanced() const;

    // Builds the controls and loads the current preferences (first show).
    void Create();
    // Save direction of the data exchange: false after the first failure,
    // whose message was shown and whose control has the focus.
    bool Validate();
    // Stores the page's values and saves the store (OK and Apply).
    virtual void OnOK();
    // Drops the page's edits (Cancel).
    virtual void OnCancel() {}
    // "Restore Defaults": the table's restore values, then the page's own.
    void RestoreDefaults();

    // Reports a change to the dialog (enables Apply) and refreshes enabled states.
    void SetModified(bool modified = true);
    // Focus to the first or last visible tab-stop control of the page.
    void FocusEdgeControl(bool first);

    // A command of the page's own menus, by its menu text ("Move Up"); false
    // when the page has no such command or it does not apply now.
    virtual bool OnPageCommand(const QString &command) { return false; }

    const std::vector<CPrefsBinding> &Bindings() const { return m_bindings; }
    // The control with that id, or null.
    QWidget *Control(int id) const;
    QWidget *Control(const QString &id) const;
    // The control value of a row, and setting it (as the user would).
    QVariant ControlValue(const CPrefsBinding &row) const;
    void SetControlValue(const CPrefsBinding &row, const QVariant &value);

protected:
    bool focusNextPrevChild(bool next) override;

    // Creates the page's controls with the Add... helpers.
    virtual void BuildControls() = 0;
    // After the table's values were loaded: lists, captions, page fields.
    virtual void OnInitPage() {}
    // Checks beyond the table's; show the message with Fail().
    virtual bool ValidatePage() { return true; }
    // After the table's restore values were put in.
    virtual void RestorePageDefaults() {}
    // False when Restore Defaults is to leave the whole page as it is.
    virtual bool CanRestoreDefaults() const { return true; }
    // Validation order of the table's rows by id; empty: table order.
    virtual QStringList ValidationOrder() const { return {}; }

    // Writes every stored row's control value into its preference.
    void StoreBindings();
    // Loads every row's control from its preference.
    void LoadBindings();
    // Saves the store and tells the application that preferences changed.
    void SaveAll();
    // Shows the message (OK box), focuses the control, returns false.
    bool Fail(QWidget *control, const QString &message);
    // Enabled states: the ids are enabled while the predicate holds.
    void AddEnableRule(const QList<int> &ids, std::function<bool()> when);
    void RefreshEnabled();
    void ApplyAmericanSpelling(int id);
    // Turns the owning dialog (if any) to its page of that number (CPrefsDlg::kPage...).
    void SelectOwnerPage(int pageNumber);

    // ---- Building: a vertical page of groups, each a two-column grid ----
    QGroupBox *BeginGroup(const QString &title);
    void EndGroup();
    QCheckBox *AddCheck(int id, const QString &text, bool *pref, std::optional<bool> restore = {});
    // A drop-down list; values maps list index to stored value (empty: the
    // index itself); a stored value not in values shows fallbackIndex.
    QComboBox *AddCombo(int id, const QString &label, const QStringList &items, int *pref,
                        const QList<int> &values = {}, int fallbackIndex = 0,
                        std::optional<int> restoreIndex = {});
    // A list that stands for a flag: the flag is set exactly when trueIndex is chosen.
    QComboBox *AddBoolCombo(int id, const QString &label, const QStringList &items, bool *pref, int trueIndex,
                            std::optional<int> restoreIndex = {});
    // An integer edit checked against min..max (message empty: the standard one).
    QLineEdit *AddIntEdit(int id, const QString &label, int *pref, int min, int max,
                          std::optional<int> restore = {}, const QString &message = QString(),
                          const QString &suffix = QString());
    QLineEdit *AddTextEdit(int id, const QString &label, QString *pref,
                           std::optional<QString> restore = {}, int maxLength = 0,
                           const QString &tooLongMessage = QString());
    QLineEdit *AddMeasureEdit(int id, const QString &label, int *pref, std::optional<int> restore = {});
    // A row bound by the page's own mapping; the widget is created by the caller.
    CPrefsBinding &AddBinding(CPrefsBinding row, QWidget *widget, const QString &label = QString(),
                              QWidget *trailing = nullptr);
    QPushButton *AddButton(int id, const QString &text, std::function<void()> onClick);
    // A row of buttons at the end of the current group or page, right-aligned.
    QPushButton *AddButtonRow(int id, const QString &text, std::function<void()> onClick);
    QLabel *AddNote(const QString &text, int id = -1);
    // Rich-text note with links; onLink gets the link's href.
    QLabel *AddLinkNote(int id, const QString &html, std::function<void(const QString &)> onLink);
    void AddWidgetRow(QWidget *widget, const QString &label = QString(), int labelId = -1);
    // The thumbnail size slider (id 2424, "Small" .. "Large", positions 1..4):
    // the preference holds ten times the position; restore is a position.
    QSlider *AddThumbSizeSlider(int *pref, int restore);
    // A button in the bottom row, left of "Restore Defaults" (add those first).
    QPushButton *AddBottomButton(int id, const QString &text, std::function<void()> onClick);
    // "Restore Defaults" at the bottom right (id 1704 unless given).
    QPushButton *AddRestoreButton(int id = 1704);
    void AddStretch();
    QLabel *LabelFor(int id) const;
    QBoxLayout *PageLayout() const { return m_pageLayout; }

    std::vector<CPrefsBinding> m_bindings;
    bool m_loading = false;   // set while controls are filled: no modified reports

private:
    QList<QWidget *> tabStops() const;
    void connectChange(QWidget *widget);
    QGridLayout *currentGrid();

    int m_templateId;
    QString m_caption;
    CPrefsDlg *m_owner = nullptr;           // not owned
    bool m_created = false;
    QBoxLayout *m_pageLayout = nullptr;     // owned by the page
    QGroupBox *m_group = nullptr;           // not owned (page's child)
    QGridLayout *m_grid = nullptr;          // owned by its widget
    QBoxLayout *m_bottomRow = nullptr;
    struct EnableRule
    {
        QList<int> ids;
        std::function<bool()> when;
    };
    std::vector<EnableRule> m_enableRules;
};

class QDialog;
class QDialogButtonBox;
// The OK / reset / Cancel [/ Help] row of the pages' small dialogs, in that
// order: OK (id 1) accepts, Cancel (id 2) rejects, the reset button (its text
// and id) runs onReset. With help given, a Help button (CommandId::Help) is added and
// returned there for the caller to connect.
QDialogButtonBox *PrefsDialogButtons(QDialog *dlg, const QString &resetText, int resetId,
                                     std::function<void()> onReset, QPushButton **help = nullptr);

// The framework's standard integer messages.
QString PrefsRangeMessage(int min, int max);
QString PrefsIntegerMessage();
class QComboBox;
// Sizes a list to its items (long items do not widen the page).
void PrefsFitCombo(QComboBox *combo);
// A caption with its ampersands shown as such (no keyboard mnemonic).
QString PrefsLiteralText(const QString &text);
// The font description of the pages: face ("Default" when empty), ", %d pt"
// with the height divided by heightUnit, then bold, italics, underlined,
// struckout.
QString PrefsFontDescription(const LogFont &font, int heightUnit);
// The font chooser on a font record whose height is in 1/unitsPerPoint of a
// point (10: tenths, 20: twentieths); on OK the record takes the chosen font
// with its height in the same unit. True on OK.
bool PrefsChooseFont(QWidget *parent, LogFont *font, int unitsPerPoint);
