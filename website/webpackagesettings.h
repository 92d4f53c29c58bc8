#pragma once

// CWebPackageSettings: everything one website or CD/DVD package asks for and
// the generator uses (privacy, featured individuals, page reports, table of
// contents, home, contact and statistics pages, logo, picture handling,
// colours, home page name, the user's HTML snippets), with its binary settings
// file "Settings.qka" and the list of featured individuals built from it.
//
// Package folder layout: <Packages folder>/<package name>/ holds
// "Settings.qka" and the generated site in "data files/". UI thread only.

#include <QList>
#include <QString>

class CIndRec;
class CWebTocItem;

struct CWebColourEntry
{
    bool flag = true;     // not stored in the file
    quint32 colour = 0;   // 0x00BBGGRR
    QString label;
};

class CWebPackageSettings
{
public:
    static constexpr quint32 kMagic = 0x00814A53;
    static constexpr int kVersion = 11;
    static constexpr int kColourCount = 11;
    // Record flags word bit of the individuals who get their own page.
    static constexpr quint32 kFeaturedMark = 0x80;

    CWebPackageSettings();
    ~CWebPackageSettings();
    CWebPackageSettings(const CWebPackageSettings &) = delete;
    CWebPackageSettings &operator=(const CWebPackageSettings &) = delete;

    void Reset();
    // Reads the file into this object (lists are appended to: load into a
    // reset object). False with an empty error for a missing, damaged or short
    // file; false with the newer-version text for version 0 or above 10.
    bool Load(const QString &path, QString &error);
    // Writes version 10; false when the file cannot be written.
    bool Save(const QString &path) const;
    void ClearTocItems();
    // Clears the featured mark on every individual, then lists and marks the
    // individuals that get their own page.
    void BuildFeaturedList(QList<CIndRec *> &out) const;
    // The individuals the site treats as living (basic details only because
    // they are probably living, RptIsProbablyLiving, with basicDetailsLiving
    // on), those left out as private not counted; 0 with the option off.
    int CountTreatedAsLiving(int thisYear) const;

    // Colour of an entry as "#RRGGBB".
    QString ColourHex(int index) const;
    static QString DefaultColourLabel(int index);

    int version = kVersion;
    bool omitPrivate = true;
    bool basicDetailsOnly = true;
    QString basicDetailsFlag;
    // Basic details only also for the individuals who are probably living
    // (RptIsProbablyLiving); stored from version 10, on for older files.
    bool basicDetailsLiving = true;
    bool hidePictures = true;
    bool hidePrivateFacts = true;
    bool featureAll = false;
    QList<int> featuredIds;
    QString primaryReport;
    QString secondaryReport;
    // The options chosen on the wizard's page-type step for the primary and
    // secondary report, as definition text (CRptSettings::ToText); empty:
    // the definition's own. Stored from version 11.
    QString primaryOptionsText;
    QString secondaryOptionsText;
    QList<CWebTocItem *> tocItems;   // owned
    QString homeTitle;
    QString homePicture;
    QString pictureCaption;
    int pictureSizeMode = 0;
    int pictureWidth = 640;
    int pictureHeight = 480;
    QString welcomeText;
    int welcomeCentred = 0;
    int contactPage = 1;
    QString contactEmail;
    QString contactAddress;
    int statisticsPage = 1;
    QString headerText;
    QString logoFile;
    int logoMode = 0;       // 0 default logo, 1 the logo file, 2 none
    int clickAction = 1;    // 1 popup full, 2 own page full, 3 popup enlarged, 4 own page enlarged, 5 none
    int maxSizeMode = 0;    // 0 1000 x 800, 1 no maximum, 2 the size below
    int maxWidth = 1000;
    int maxHeight = 800;
    bool animatePopups = true;
    CWebColourEntry colours[kColourCount];
    QString homePageName;
    QString htmlHeadEnd;
    QString htmlBodyStart;
    QString htmlBelowMenu;
    QString htmlBodyEnd;
};

class CDataNode;
class CTypeNode;
// True when the record carries the flag of that flag type (false for nulls).
bool WebRecordHasFlag(const CDataNode *record, const CTypeNode *flagType);
