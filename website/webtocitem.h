#pragma once

// The table-of-contents items of a website package: the entries of its home
// page, each leading to a generated report, a picture page, a featured
// individual's page, an outside website, a download or the site's index.
// Items are owned by the package settings (CWebPackageSettings), which deletes
// them through the virtual destructor. UI thread only.

#include <QList>
#include <QString>

class CNewReport;
class CWebBinReader;
class CWebBinWriter;

class CWebTocItem
{
public:
    enum Kind {
        kStandardReport = 1,
        kCustomReport = 2,
        kPicture = 3,
        kInternalLink = 4,
        kExternalLink = 5,
        kDownload = 6,
        kIndex = 7,
        kPluginReport = 8,
    };

    explicit CWebTocItem(int kind) : kind(kind) {}
    virtual ~CWebTocItem() = default;
    CWebTocItem(const CWebTocItem &) = delete;
    CWebTocItem &operator=(const CWebTocItem &) = delete;

    static bool IsReportKind(int kind) { return kind == kStandardReport || kind == kCustomReport || kind == kPluginReport; }
    // A new item of the kind (null outside 1-8).
    static CWebTocItem *Create(int kind);
    // The fields after the kind, in the settings file's form of that version.
    virtual void Read(CWebBinReader &in, int version);
    virtual void Write(CWebBinWriter &out) const;

    int kind;
    QString entryText;
};

class CWebTocRpt : public CWebTocItem
{
public:
    explicit CWebTocRpt(int kind = kStandardReport) : CWebTocItem(kind) {}
    void Read(CWebBinReader &in, int version) override;
    void Write(CWebBinWriter &out) const override;

    // 0 standard, 1 custom, 2 plugin (from the kind).
    int LocationKind() const;
    // The definition name to open: " (custom)" dropped for custom and plugin items.
    QString DefinitionName() const;
    // Opens the definition, gives it the item's options (optionsText, when
    // the user chose some) and the item's records (ids without a record are
    // skipped). Null with the opener's error text. Caller owns it.
    CNewReport *CreateReport(QString &error) const;
    // The item's ids become the records of the report's record entries.
    void UpdateFromReport(const CNewReport &report);

    QString reportName;
    int reportType = -1;
    QString optionsText;   // the report's options as definition text (CRptSettings::ToText); empty: the definition's
    int recordKind = -1;
    int recordCount = 0;
    QList<int> recordIds;
};

class CWebTocPic : public CWebTocItem
{
public:
    CWebTocPic() : CWebTocItem(kPicture) {}
    void Read(CWebBinReader &in, int version) override;
    void Write(CWebBinWriter &out) const override;

    QString picture;
    QString title;
    QString caption;
    int sizeMode = 0;   // 0 default 640 x 480, 1 the picture's own size, 2 width x height
    int width = 640;
    int height = 480;
};

class CWebTocInt : public CWebTocItem
{
public:
    CWebTocInt() : CWebTocItem(kInternalLink) {}
    void Read(CWebBinReader &in, int version) override;
    void Write(CWebBinWriter &out) const override;

    int recordId = 0;
};

// Kind 5 (address) and kind 6 (file path) share the form.
class CWebTocExt : public CWebTocItem
{
public:
    CWebTocExt() : CWebTocItem(kExternalLink) {}
    void Read(CWebBinReader &in, int version) override;
    void Write(CWebBinWriter &out) const override;

    QString address;
};

class CWebTocDnl : public CWebTocItem
{
public:
    CWebTocDnl() : CWebTocItem(kDownload) {}
    void Read(CWebBinReader &in, int version) override;
    void Write(CWebBinWriter &out) const override;

    QString path;
};

class CWebTocIndex : public CWebTocItem
{
public:
    CWebTocIndex() : CWebTocItem(kIndex) { entryText = QStringLiteral("Index"); }
    void Read(CWebBinReader &in, int version) override;
    void Write(CWebBinWriter &out) const override;
};
