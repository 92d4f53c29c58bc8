#pragma once

// CRelTreeFiles: chart files and diagram-type files read into and
// written from the Diagram Window (chartfile.cpp, diagramfile.cpp).
// Owned by the view.

#include "diagram/ui/reltreeview.h"

class CRelTreeFiles
{
    using OverrideSet = CRelTreeView::OverrideSet;

public:
    explicit CRelTreeFiles(CRelTreeView &view);
    ~CRelTreeFiles();
    CRelTreeFiles(const CRelTreeFiles &) = delete;
    CRelTreeFiles &operator=(const CRelTreeFiles &) = delete;

    // Writes the whole chart: header, project identity and file title,
    // display settings, options, root, routes, override sets, silhouettes,
    // layers and the duplicate map.
    void WriteChartFile(CUtStdioFile &file, const QString &identity, const QString &projectTitle) const;
    // Diagram-type files: the options, the kind code and the drawn items
    // around the place of the tree (the tree itself is built on opening).
    static void WriteDiagramFile(CUtStdioFile &file, const CTreeOpts &opts,
                                 const std::vector<const CRtLayer *> &layers, bool hasTree);
    // The body after the header: kind code, options, tree index and layers,
    // then the build. Throws -1 (short) or 0 (bad value).
    void ReadDiagramBody(CUtStdioFile &file, int version, CIndRec *person, CFamRec *family,
                         const QString *typeName, bool linkedEveryone = false);
    static bool DiagramFileNeedsRoot(const QString &path);
    static bool ReadDiagramFileOptions(const QString &path, CTreeOpts *options, int *code);
    // While one is alive, a type file read into a window takes the
    // generations the user chose for it in the root dialog (when the kinds
    // agree); the latest one made counts.
    class TypeChoiceScope
    {
    public:
        explicit TypeChoiceScope(const CTreeOpts::DiagramTypeChoice &choice)
            : m_choice(choice), m_previous(s_active)
        {
            s_active = this;
        }
        ~TypeChoiceScope() { s_active = m_previous; }
        TypeChoiceScope(const TypeChoiceScope &) = delete;
        TypeChoiceScope &operator=(const TypeChoiceScope &) = delete;
        static const CTreeOpts::DiagramTypeChoice *Active() { return s_active ? &s_active->m_choice : nullptr; }

    private:
        CTreeOpts::DiagramTypeChoice m_choice;
        TypeChoiceScope *m_previous = nullptr;
        static inline TypeChoiceScope *s_active = nullptr;
    };
    // An older INI option file made into a type file (its titles become
    // text items).
    static bool ConvertOldDiagramType(const QString &oldPath, const QString &newPath);

private:
    friend class CRelTreeView;
    friend class CRelTreeBuilder;
    friend class CRelTreeGeometry;
    friend class CRelTreePainter;
    friend class CRelTreeSelection;
    friend class CRelTreeDrag;
    friend class CRelTreeItemCommands;
    friend class CRelTreeBoxCommands;
    friend class CRelTreePaths;

    CRelTreeView &m_view;

    // A tree layer's record (base part and group record) read back into a
    // new group of this window, its boxes as they were saved.
    std::unique_ptr<CRtTreeGroup> ReadTreeLayer(CUtStdioFile &file, int version);
    void WriteTreeLayer(CUtStdioFile &file, const CRtTreeGroup &group) const;
    // An empty group of this window (options, host, boxes, routes).
    std::unique_ptr<CRtTreeGroup> MakeTreeGroup();
    std::unique_ptr<CRtTreeGroup> BuildTreeGroup(CIndRec *person, CFamRec *family, bool fromFamily);
    // The shared override sets in list order (files name them by position).
    std::vector<const CTO_AccentSet *> OverrideSetList() const;
    // The boxes that use each shared override set, counted again after a read.
    void CountOverrideReferences();
    // Shows what was read: trees laid out, the page grid centred when asked.
    void ShowLoadedDiagram(bool centreGrid);
    QByteArray m_printSettingsBlock;   // the chart's stored print settings, kept as read
};
