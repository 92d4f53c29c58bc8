#pragma once

// Ids and names that the application shell and the feature folders share:
// the application and project folder ids (the shell's folder table answers
// them), the names of a project's files, and the maker's web site.

// Application folder ids (GetAppFolder), 1 to 68. Only the ids that code names
// are listed; the table in qkappfolders.cpp has them all.
namespace AppFolder {
enum : int {
    Program = 1,
    CommonProduct = 15,
    FactTypesCustom = 27,
    Plugins = 35,
    Icons = 39,
    Samples = 11,
    MyDocuments = 55,
    UserPreferences = 56,
    Projects = 58,
    ProjectsDefault = 59,
    ProjectFolder = 60,
    ProjectData = 61,
    ProjectMedia = 62,
    ProjectPublic = 67,
    LogFiles = 68,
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
