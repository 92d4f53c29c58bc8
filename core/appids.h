#pragma once

// Ids and names that the application shell and the feature folders share:
// the application and project folder ids (the shell's folder table answers
// them), the names of a project's files, and the maker's web site.

// Application folder ids (GetAppFolder), 1 to 68, as the shell's folder table
// in qkappfolders.cpp answers them: I is the installation's data folder, C the
// common (shared) product folder, U the per-user product folder.
namespace AppFolder {
enum : int {
    Program = 1,                        // I Program
    ProgramQueries = 2,                 // I Queries
    ProgramReports = 3,                 // I Reports
    ProgramBooks = 4,                   // I Books
    ProgramDiagrams = 5,                // I Diagrams
    ProgramTextSchemes = 6,             // I Text Schemes
    ProgramFactTypes = 7,               // I Fact Types
    ProgramPropertyBox = 8,             // I Property Box
    Flags = 9,                          // C Flags
    ProgramFiles = 10,                  // I Program
    Samples = 11,                       // I Samples
    ProgramWeb = 12,                    // I Web
    ProgramPlugins = 13,                // I Plugins
    ProgramLua = 14,                    // I Program/Lua
    CommonProduct = 15,                 // C
    DiagramsStandard = 16,              // C Diagrams/Standard
    DiagramsCustom = 17,                // C Diagrams/Custom
    QueriesStandard = 18,               // C Queries/Standard
    QueriesCustom = 19,                 // C Queries/Custom
    ReportsStandard = 20,               // C Reports/Standard
    ReportsCustom = 21,                 // C Reports/Custom
    TextSchemesStandard = 22,           // C Text Schemes/Standard
    TextSchemesCustom = 23,             // C Text Schemes/Custom
    SourceTemplatesStandard = 24,       // C Source Templates/Standard
    SourceTemplatesCustom = 25,         // C Source Templates/Custom
    FactTypesStandard = 26,             // C Fact Types/Standard
    FactTypesCustom = 27,               // C Fact Types/Custom
    WebSearch = 28,                     // C Web Search
    WebView = 29,                       // M QK-WebView2
    PropertyBox = 30,                   // C Property Box
    PropertyBoxOldVersions = 31,        // C Property Box/Old Versions
    International = 32,                 // C International
    Map = 33,                           // C Map
    Geocode = 34,                       // C Geocode
    Plugins = 35,                       // C Plugins
    General = 36,                       // C General
    ProgramGeneral = 37,                // I General
    Settings = 38,                      // C Settings
    Icons = 39,                         // C Icons
    PluginData = 40,                    // C Plugin Data
    Themes = 41,                        // C Themes
    Spellcheck = 42,                    // C Spellcheck
    Autotext = 43,                      // C Autotext
    AutotextForPlugins = 44,            // C Autotext for Plugins
    AutotextResearch = 45,              // C Autotext/Research
    AutotextTextFromSource = 46,        // C Autotext/Text from Source
    AutotextGeneral = 47,               // C Autotext/General
    ProgramAutotext = 48,               // I Autotext
    ProgramAutotextResearch = 49,       // I Autotext/Research
    ProgramAutotextTextFromSource = 50, // I Autotext/Text from Source
    ProgramAutotextGeneral = 51,        // I Autotext/General
    Lang = 52,                          // C Lang
    ProgramLang = 53,                   // I Lang
    Tutorial = 54,                      // Tutorial
    MyDocuments = 55,                   // Documents
    UserPreferences = 56,               // U Preferences
    UserPluginData = 57,                // U Plugin Data
    Projects = 58,                      // ProjectsRoot
    ProjectsDefault = 59,               // ProjectsRootDefault
    ProjectFolder = 60,                 // ProjectKind 1
    ProjectData = 61,                   // ProjectKind 2
    ProjectMedia = 62,                  // ProjectKind 3
    ProjectCharts = 63,                 // ProjectKind 4
    ProjectSettings = 64,               // ProjectKind 5
    ProjectPluginData = 65,             // ProjectKind 7
    ProjectFactTypes = 66,              // ProjectKind 8
    ProjectPublic = 67,                 // ProjectKind 9
    LogFiles = 68,                      // C Log Files
    First = 1,
    Last = 68,
};
} // namespace AppFolder

// Project folder kinds (GetProjectFolder), 1 to 13.
namespace ProjectFolder {
enum : int {
    Project = 1, Data = 2, Media = 3, Charts = 4, Settings = 5, Cache = 6, PluginData = 7,
    FactTypes = 8, Public = 9, LogFiles = 10, Books = 11, Packages = 12, Snapshots = 13,
};
} // namespace ProjectFolder

inline constexpr char kSampleProjectName[] = "Lindorel Sample Project";
inline constexpr char kProjectFileExtension[] = ".qk_proj";
inline constexpr char kDataFolderExtension[] = ".qk_data";

// The maker's web site (help pages, notifications, the update service's
// default address); pages are named after it.
inline constexpr char kMakerWebSite[] = "https://www.lindorel.example/";
