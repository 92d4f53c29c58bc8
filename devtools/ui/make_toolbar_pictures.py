#!/usr/bin/env python3
"""Writes the program's picture strips (data/ui/*.svg) and their inventory.

Every strip is a row of square cells, one per command, record kind or window
kind, in the order the program lists them. A cell names one picture:

  name            a pictogram of ours (devtools/ui/pictograms.py, written
                  one file each to devtools/ui/pictograms/<name>.svg)
  tango:<name>    a standard action from the Tango icon theme, read from
                  /usr/share/icons/Tango/scalable (public domain; package
                  tango-icon-theme), credited in data/ui/CREDITS
  a+b             picture b drawn over picture a (badges)
  None            an empty cell (a separator position that has no picture)

The script fails when a cell names a picture that does not exist, so no
strip can ship a placeholder. It also writes the application's icon, one icon
per file type and docs/pictures.md. The program reads only the SVG files;
neither the build nor the program needs this script or the Tango package.

  python3 devtools/ui/make_toolbar_pictures.py [repository root]
"""
import os
import re
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pictograms as P  # noqa: E402

SVG = 'http://www.w3.org/2000/svg'
XLINK = 'http://www.w3.org/1999/xlink'
ET.register_namespace('', SVG)
ET.register_namespace('xlink', XLINK)
TANGO = '/usr/share/icons/Tango/scalable'

# ---- the strips -----------------------------------------------------------
# Each strip: (file, cell size, where it is shown, [(command or meaning,
# description, cell)]). Tool-bar strips hold the bar's buttons without its
# separators (the zoom combo of the media bar has no cell either).

TOOLBARS = [
    ('toolbar-520', 'Spare standard bar (520; never shown)', [
        ('FileSave', 'Save', 'tango:document-save'),
        ('GoToFileRoot', 'Home', 'tango:go-home'),
        ('ViewInFocusWindow', 'Display in Focus Window', 'individual-focus'),
        ('EditGoToRecord', 'Go To Record', 'go-to-record'),
        ('ViewMedia', 'Media', 'media'),
        ('ViewNavigationBar', 'Navigation Bar', 'navigation-bar'),
        ('FileProjectWindow', 'Project Window', 'project'),
    ]),
    ('toolbar-518', 'Standard bar (518; bitmaps 792-797)', [
        ('FileSave', 'Save', 'tango:document-save'),
        ('GoToFileRoot', 'Home', 'tango:go-home'),
        ('ViewInFocusWindow', 'Focus', 'individual-focus'),
        ('SourceDropDown', 'Source drop-down', 'source'),
        ('MediaDropDown', 'Media drop-down', 'media'),
    ]),
    ('toolbar-2', 'Main bar (2; bitmaps 800-805)', [
        ('DiagramAncestors', 'Ancestors', 'ancestors'),
        ('DiagramDescendants', 'Descendants', 'descendants'),
        ('DiagramAncestorsAndDescendants', 'Ancestors and Descendants', 'ancestors-descendants'),
        ('DiagramAllRelatives', 'All Relatives', 'all-relatives'),
        ('ChartsDropDown', 'Charts drop-down', 'charts'),
        ('PublishDropDown', 'Publish drop-down', 'publish'),
        ('ViewQueryWindow', 'Query', 'query'),
        ('ViewMapWindow', 'Map', 'map'),
        ('ViewWebSearchWindow', 'Web Search', 'web-search'),
        ('InternetMatchFamilySearch', 'Match with FamilySearch (hidden)', 'family-search'),
        ('ViewProperties', 'Properties', 'properties'),
        ('EditFind', 'Find', 'tango:edit-find'),
        ('MoveUp', 'Move Up', 'tango:go-up'),
        ('MoveDown', 'Move Down', 'tango:go-down'),
        ('ToolsAutoCitations', 'Automatic Source Citations', 'auto-citations'),
    ]),
    ('toolbar-291', 'Lists bar (291; bitmaps 812-817), Records Window', [
        ('ListsNamedListsPane', 'Named Lists Pane', 'named-lists'),
        ('ListsAddToNamedList', 'Add to Selected Named List', 'add-to-list'),
    ]),
    ('toolbar-157', 'Diagram bar (157; bitmaps 806-811), Diagram Window', [
        ('DiagramSpouseDisplay', 'Spouse display', 'spouse-display'),
        ('DiagramExpansionButtons', 'Expansion Buttons', 'expansion-buttons'),
        ('DiagramPageBoundaries', 'Page Boundaries', 'page-boundaries'),
        ('DiagramAvoidPageBoundaries', 'Avoid Page Boundaries', 'avoid-page-boundaries'),
        ('DiagramRoot', 'Diagram Root', 'diagram-root'),
        ('ZoomIn', 'Zoom In', 'zoom-in'),
        ('ZoomOut', 'Zoom Out', 'zoom-out'),
        ('DiagramViewWhole', 'Fit', 'view-whole'),
        ('SelectArea', 'Zoom to Area', 'select-area'),
        ('DiagramZoomSlider', 'Zoom slider', 'zoom-slider'),
        ('DiagramConnectionMapper', 'Connection Mapper', 'connection-mapper'),
        ('DiagramMoving', 'Moving', 'moving'),
        ('DiagramDragSelect', 'Drag Select', 'drag-select'),
        ('DiagramDrawingBar', 'Drawing bar', 'drawing-bar'),
        ('DiagramProjectLanguage', 'Project Language (the diagram language beside it)', 'language'),
    ]),
    ('toolbar-694', 'Diagram drawing bar (694; bitmaps 818-823)', [
        ('DrawAncestorTree', 'Ancestor Tree', 'ancestors'),
        ('DrawDescendantTree', 'Descendant Tree', 'descendants'),
        ('DrawAncestorDescendantTree', 'Ancestor and Descendant Tree', 'ancestors-descendants'),
        ('DrawAllRelativesTree', 'All Relatives Tree', 'all-relatives'),
        ('DrawFanChart', 'Fan Chart', 'fan-chart'),
        ('DrawTextBox', 'Text box', 'text-box'),
        ('DrawImage', 'Image', 'image'),
        ('DrawRectangle', 'Rectangle', 'rectangle'),
        ('DrawRoundedRectangle', 'Rounded rectangle', 'rounded-rectangle'),
        ('DrawEllipse', 'Ellipse', 'ellipse'),
        ('DrawPolygon', 'Polygon', 'polygon'),
        ('DrawLine', 'Line', 'line'),
        ('DrawMultiSegmentLine', 'Multi-segment line', 'multi-segment-line'),
        ('DrawArrow', 'Arrow', 'arrow'),
        ('DrawPieShape', 'Pie', 'pie'),
        ('DrawPieShapeWithText', 'Pie with text', 'pie-text'),
        ('DrawFreehand', 'Freehand', 'freehand'),
    ]),
    ('toolbar-229', 'Media bar (229; bitmaps 824-829), Media Window', [
        ('MediaPaneLayout', 'Pane layout', 'pane-layout'),
        ('MediaEnableLinkTool', 'Link tool', 'link-tool'),
        ('MediaTogglePictureView', 'Picture / thumbnail view', 'thumbnails'),
        ('MediaSelectPrevious', 'Previous', 'tango:go-previous'),
        ('MediaSelectNext', 'Next', 'tango:go-next'),
        ('ZoomIn', 'Zoom In', 'zoom-in'),
        ('ZoomOut', 'Zoom Out', 'zoom-out'),
        ('MediaAutosize', 'Autosize', 'autosize'),
        ('MediaFullSize', 'Actual size', 'actual-size'),
        ('MediaGrabber', 'Grabber', 'grabber'),
        # Tango's light play triangle fades at 16 px: ours is solid.
        ('MediaOpenInEditor', 'Play / open in editor', 'play'),
    ]),
    ('toolbar-725', 'Map bar (725; bitmaps 892-897), Map Window', [
        ('ZoomIn', 'Zoom In', 'zoom-in'),
        ('ZoomOut', 'Zoom Out', 'zoom-out'),
        ('MapHomeRegion', 'Home region', 'home-region'),
        ('MapViewAllMarkers', 'All markers', 'all-markers'),
        ('MapViewWorld', 'World', 'world'),
        ('SelectArea', 'Zoom to area', 'select-area'),
        ('MapTimeSlider', 'Time slider', 'time-slider'),
        ('MapMarkerDragging', 'Marker dragging', 'marker-dragging'),
    ]),
]

# Menu-only strips, each with its command ids in order (None: a skipped
# position, drawn empty).
MENUS = [
    ('menu-836', 'File menu', [
        ('FileProjectWindow', 'Project Window', 'project'),
        ('FileStatistics', 'File Statistics', 'statistics'),
        ('FilePrint', 'Print', 'tango:document-print'),
        ('FilePrintPreview', 'Print Preview', 'tango:document-print-preview'),
        ('FilePrintSetup', 'Print Setup', 'print-setup'),
    ]),
    ('menu-837', 'Edit menu', [
        ('EditUndoStep', 'Undo', 'tango:edit-undo'),
        ('EditRedoStep', 'Redo', 'tango:edit-redo'),
        ('EditCopy', 'Copy', 'tango:edit-copy'),
        ('EditPaste', 'Paste', 'tango:edit-paste'),
        ('EditDelete', 'Delete', 'tango:edit-delete'),
        ('EditRecordFlags', 'Record flags', 'record-flags'),
    ]),
    ('menu-838', 'View menu', [
        ('ViewBack', 'Back', 'tango:go-previous'),
        ('ViewForward', 'Forward', 'tango:go-next'),
        ('EditGoToRecord', 'Go To Record', 'go-to-record'),
        ('ViewRecordsWindow', 'Records Window', 'records-window'),
        ('ViewDiagramWindow', 'Diagram Window', 'diagram-window'),
        ('ViewMediaWindow', 'Media Window', 'media-window'),
        ('ViewReportsWindow', 'Reports', 'reports-window'),
        ('ViewWebSearchWindow', 'Web Search Window', 'web-search'),
        ('ViewNavigationBar', 'Navigation Bar', 'navigation-bar'),
        ('ChartSavedCharts', 'Saved Charts', 'saved-charts'),
        ('ChartFan', 'Fan Chart', 'fan-chart'),
        ('ChartAllRelativesIndirect', 'Indirect relatives chart', 'indirect-relatives'),
        ('ChartEveryone', 'Everyone chart', 'everyone'),
        ('ChartPedigree', 'Pedigree chart', 'pedigree-chart'),
        ('ChartWaterfall', 'Waterfall chart', 'waterfall'),
    ]),
    ('menu-839', 'Publish menu', [
        ('PublishingToolsFinder', 'Publishing Tools Finder', 'publishing-finder'),
        ('ViewBookWindow', 'Book Window', 'book'),
        ('PublishWebsites', 'Websites', 'website'),
        ('PublishBooks', 'Books', 'book'),
        ('ReportIndividualSummary', 'Individual Summary', 'individual-summary'),
        ('ReportFamilyGroupSheet', 'Family Group Sheet', 'family-group-sheet'),
        ('ReportMedia', 'Media report', 'media-report'),
        ('PublishAncestorsByGeneration', 'Ancestors by Generation', 'ancestors-by-generation'),
        ('PublishMenuPicture2', 'Publishing tool (descendants)', 'descendant-report'),
        ('PublishMenuPicture3', 'Publishing tool (relatives)', 'relatives-report'),
        ('PublishMenuPicture4', 'Publishing tool (timeline)', 'timeline-report'),
        ('PublishMenuPicture5', 'Publishing tool (places)', 'place-report'),
        ('PublishMenuPicture6', 'Publishing tool (sources)', 'source-report'),
        ('PublishMenuPicture7', 'Publishing tool (notes)', 'note-report'),
        ('PublishMenuPicture8', 'Publishing tool (lists)', 'list-report'),
        ('PublishMenuPicture9', 'Publishing tool (calendar)', 'calendar-report'),
    ]),
    ('menu-1136', 'Add > Source', [
        ('AddGenericSource', 'Generic source', 'source+badge-add'),
        ('AddSourceFromTemplate', 'Source from template', 'source-template+badge-add'),
    ]),
    ('menu-840', 'Tools menu', [
        ('ToolsHowRelated', 'How Related', 'how-related'),
        ('ToolsFileLinks', 'File links', 'file-links'),
        ('ToolsManageAutotext', 'Manage Autotext', 'autotext'),
        ('LanguageVariant', 'Language variant', 'language'),
        ('ToolsFactTypes', 'Fact Types', 'fact-types'),
        ('ToolsSourceTemplateDefinitions', 'Source Template Definitions', 'source-template'),
        ('ToolsMenuSparePicture', 'Spare picture', 'spare-tool'),
        ('ToolsPlugins', 'Plugins', 'plugins'),
    ]),
    ('menu-842', 'Internet menu', [
        ('InternetOpenWebSearch', 'Open Web Search', 'web-search'),
        ('InternetSearch', 'Search the Internet', 'world+badge-go'),
        ('InternetMatchFamilySearch', 'Match with FamilySearch', 'family-search'),
    ]),
    ('menu-841', 'Window menu', [
        ('ViewLockWindow', 'Lock Window', 'lock-window'),
        ('WindowCascade', 'Cascade', 'cascade'),
        ('WindowTileHorz', 'Tile horizontally', 'tile-horizontal'),
        ('WindowTileVert', 'Tile vertically', 'tile-vertical'),
        ('WindowLogFiles', 'Log files', 'log-files'),
    ]),
    ('menu-843', 'Help menu', [
        ('HelpFinder', 'Help', 'tango:help-browser'),
    ]),
    ('menu-844', 'Diagram menu', [
        ('DiagramMenuPicture1', 'Diagram command', 'person+badge-add'),
        ('DiagramMenuPicture2', 'Diagram command', 'couple+badge-add'),
        ('DiagramMenuPicture3', 'Diagram command', 'family+badge-add'),
        ('DiagramMenuPicture4', 'Diagram command', 'diagram-window+badge-go'),
        ('DiagramMenuPicture5', 'Diagram command', 'text-box+badge-add'),
        ('DiagramMenuPicture6', 'Diagram command', 'image+badge-add'),
        ('DiagramStatistics', 'Diagram Statistics', 'diagram-statistics'),
    ]),
    ('menu-845', 'Paste Image', [
        ('PasteImage', 'Paste Image', 'tango:edit-paste+badge-add'),
    ]),
    ('menu-858', 'Add menu and windows', [
        ('AddDocument', 'Document', 'document'),
        ('AddPictures', 'Pictures', 'image'),
        ('AddOtherMedia', 'Other media', 'other-media'),
        ('ConfigureAccents', 'Language and accent characters', 'accent'),
        ('OpenCharacterMap', 'Character map', 'character-map'),
        ('NamesTitlesWindow', 'Names and titles window', 'names-titles'),
        ('FactWitnesses', 'Witnesses', 'witnesses'),
        ('NoteWindow', 'Note Window', 'note-window'),
        ('InfoWindow', 'Info', 'info'),
        ('AddMenuPicture10', 'Hashtags', 'hashtag'),
        ('AddMenuPicture11', 'Research note', 'research-note'),
        ('PropParentsWindow', 'Open Parent Window', 'family'),
    ]),
    ('menu-1002', 'Property Box menu', [
        ('PropMenuPicture1', 'Property Box command', 'properties+badge-add'),
        ('PropMenuPicture2', 'Property Box command', 'properties+badge-edit'),
        ('PropMenuPicture3', 'Property Box command', 'properties+badge-delete'),
        ('ViewProperties', 'Properties', 'properties'),
        ('LocateInPropertyBox', 'Locate in Property Box', 'locate-in-box'),
    ]),
    ('menu-710', 'Property Box tool bar (710 normal, 834 disabled)', [
        ('PropBack', 'Back', 'tango:go-previous'),
        ('PropForward', 'Forward', 'tango:go-next'),
        None,
        ('PropGoToParent', 'Go to Parent', 'tango:go-up'),
        ('PropShowInFocus', 'Display in Focus Window', 'individual-focus'),
        ('CitShowMedia', 'Show Media', 'media'),
        ('PropGoToRecord', 'Go To Record', 'go-to-record'),
        None,
        ('PropShowSources', 'Show Sources', 'sources'),
        ('PropParentsWindow', 'Open Parent Window', 'family'),
        ('PropSync', 'Sync with workspace', 'sync'),
        ('PropMenu', 'Menu', 'menu'),
        None,
        ('PropFloat', 'Float', 'float'),
        ('PropClose', 'Close', 'close'),
        ('PropBarPicture1', 'Property Box bar picture', 'text-size'),
        ('PropBarPicture2', 'Property Box bar picture', 'info'),
    ]),
    ('menu-866', 'Facts bar of the Property Box', [
        ('FactAdd', 'Add Fact', 'fact-types+badge-add'),
        None,
        ('FactCopy', 'Copy Fact', 'tango:edit-copy'),
        ('FactPaste', 'Paste Fact', 'tango:edit-paste'),
        ('FactDelete', 'Delete Fact', 'tango:edit-delete'),
        None,
        ('FactWitnesses', 'Witnesses', 'witnesses'),
        ('FactShowMedia', 'Show Media', 'media'),
        None,
        ('MediaLinkMoveUp', 'Move Up', 'tango:go-up'),
        ('MediaLinkMoveDown', 'Move Down', 'tango:go-down'),
        None,
        ('FactShowTimeline', 'Show Timeline Facts', 'timeline'),
        ('MapBalloonMenu', 'Menu', 'menu'),
        None,
        ('MediaLinkGoTo', 'Go To', 'go-to-record'),
    ]),
    ('menu-868', 'Notes bar of the Property Box', [
        ('NoteAdd', 'Add Note', 'note+badge-add'),
        None,
        ('NoteUnlinkDelete', 'Unlink/Delete Note', 'note+badge-delete'),
        None,
        ('MediaLinkMoveUp', 'Move Up', 'tango:go-up'),
        ('MediaLinkMoveDown', 'Move Down', 'tango:go-down'),
        None,
        ('NoteShowFactNotes', 'Show Fact Notes', 'note+badge-star'),
        None,
        ('NoteGoTo', 'Go To', 'go-to-record'),
    ]),
    ('menu-870', 'Media bar of the Property Box', [
        ('MediaAdd', 'Add Media', 'media+badge-add'),
        None,
        ('MediaEdit', 'Edit Media', 'media+badge-edit'),
        None,
        ('MediaUnlinkDelete', 'Unlink/Delete Media', 'media+badge-delete'),
        None,
        ('MediaHigherPreference', 'Higher Preference', 'media+badge-up'),
        ('MediaLowerPreference', 'Lower Preference', 'media+badge-down'),
        None,
        ('MediaToggleThumbnails', 'Picture / thumbnail view', 'thumbnails'),
        ('MediaShowFace', 'Show Face', 'show-face'),
        ('MediaOpenEditorPlayer', 'Open in Editor/Player', 'open-in-editor'),
        ('MapBalloonMenu', 'Menu', 'menu'),
        None,
        ('MediaGoToRecord', 'Go To Media Record', 'go-to-record'),
    ]),
    ('menu-1057', 'DNA, citations and help', [
        ('FactPrivate', 'Private', 'private'),
        ('DnaMenuPicture2', 'DNA command', 'dna-autosomal+badge-add'),
        ('DnaMenuPicture3', 'DNA command', 'dna-autosomal+badge-edit'),
        ('DnaMenuPicture4', 'DNA command', 'dna-autosomal+badge-delete'),
        ('ChartSharedYChromosome', 'Shared Y chromosome', 'dna-y'),
        ('ChartOverlappingXChromosome', 'Overlapping X chromosome', 'dna-x'),
        ('ChartSharedMitochondrialDna', 'Shared mitochondrial DNA', 'dna-mt'),
        ('DnaMenuPicture8', 'DNA command', 'dna-autosomal+badge-go'),
        ('ChartSharedAutosomalDna', 'Shared autosomal DNA', 'dna-autosomal'),
        ('CitationMenuPicture1', 'Citation command', 'citation+badge-add'),
        ('ViewPreparedCitation', 'Prepared citation', 'prepared-citation'),
        ('CitationMenuPicture3', 'Citation command', 'citation'),
        ('HelpOnlineTour', 'Online tour', 'online-tour'),
        ('HelpVideoTutorials', 'Video tutorials', 'video'),
        ('HelpTechnicalSupport', 'Technical support', 'support'),
        ('HelpUserGroups', 'User groups', 'user-groups'),
    ]),
    ('menu-861', 'Record kinds in the record table order, first the support picture', [
        ('HelpTechnicalSupport', 'Technical support', 'support'),
        ('RecordHeader', 'HEAD: file header', 'header'),
        ('ListFamilies', 'FAM: family', 'couple'),
        ('ListIndividuals', 'INDI: individual', 'person'),
        ('ListMedia', 'OBJE: media', 'media'),
        ('ListNotes', 'NOTE: note', 'note'),
        ('ListRepositories', 'REPO: repository', 'repository'),
        ('ListSources', 'SOUR: source', 'source'),
        ('RecordSubmitter', 'SUBM: submitter', 'submitter'),
        ('RecordSubmission', 'SUBN: submission', 'submission'),
        ('ListPlaces', '_PLAC: place', 'place'),
        ('ListResearchNotes', '_RNOT: research note', 'research-note'),
        ('ListSourceTemplates', '_SRCT: source template', 'source-template'),
    ]),
]

# Lists by meaning rather than command (no command ids).
LISTS = [
    ('record-kinds', 16, 'Record kinds by the program\'s kind number (record lists, type tree, '
     'Property Box tabs; images 1-12 of the shared record list)', [
         ('Individual', 'INDI', 'person'), ('Family', 'FAM', 'couple'), ('Note', 'NOTE', 'note'),
         ('Source', 'SOUR', 'source'), ('Repository', 'REPO', 'repository'), ('Submitter', 'SUBM', 'submitter'),
         ('Submission', 'SUBN', 'submission'), ('Media', 'OBJE', 'media'), ('Place', '_PLAC', 'place'),
         ('ResearchNote', '_RNOT', 'research-note'), ('SourceTemplate', '_SRCT', 'source-template'),
         ('Header', 'HEAD', 'header'),
     ]),
    ('window-kinds', 32, 'Window kinds at 32 px (830), navigation bar and Saved Charts', [
        ('Focus', 'Focus Window', 'individual-focus'), ('Records', 'Records Window', 'records-window'),
        ('Diagram', 'Diagram Window', 'diagram-window'), ('SavedDiagram', 'saved Diagram', 'saved-charts'),
        ('Media', 'Media Window', 'media-window'), ('Query', 'Query Window', 'query'),
        ('Report', 'Report Window', 'reports-window'), ('Book', 'Book Window', 'book'),
        ('WebSearch', 'Web Search Window', 'web-search'), ('Map', 'Map Window', 'map'),
    ]),
    ('window-kinds-locked', 32, 'Locked window kinds at 32 px (831), navigation bar', [
        ('Focus', 'Focus Window, locked', 'individual-focus+badge-lock'),
        ('Records', 'Records Window, locked', 'records-window+badge-lock'),
        ('Diagram', 'Diagram Window, locked', 'diagram-window+badge-lock'),
        ('SavedDiagram', 'saved Diagram, locked', 'saved-charts+badge-lock'),
        ('Media', 'Media Window, locked', 'media-window+badge-lock'),
        ('Query', 'Query Window, locked', 'query+badge-lock'),
        ('Report', 'Report Window, locked', 'reports-window+badge-lock'),
        ('Book', 'Book Window, locked', 'book+badge-lock'),
        ('WebSearch', 'Web Search Window, locked', 'web-search+badge-lock'),
        ('Map', 'Map Window, locked', 'map+badge-lock'),
    ]),
    ('note-format', 16, 'Note Window format bar (953-958 at 16, 24, 32 px by "Toolbar Size")', [
        ('Cut', 'Cut', 'tango:edit-cut'), ('Copy', 'Copy', 'tango:edit-copy'),
        ('Paste', 'Paste', 'tango:edit-paste'), ('Undo', 'Undo', 'tango:edit-undo'),
        ('Redo', 'Redo', 'tango:edit-redo'), ('Bold', 'Bold', 'tango:format-text-bold'),
        ('Italic', 'Italics', 'tango:format-text-italic'), ('Underline', 'Underline', 'tango:format-text-underline'),
        ('Strike', 'Strikeout', 'tango:format-text-strikethrough'), ('TextColour', 'Text colour', 'text-colour'),
        ('Highlight', 'Highlight colour', 'highlight'), ('Bullets', 'Bullets', 'bullets'),
        ('AlignLeft', 'Align left', 'tango:format-justify-left'),
        ('Centre', 'Centre', 'tango:format-justify-center'),
        ('AlignRight', 'Align right', 'tango:format-justify-right'),
        ('Justify', 'Justify', 'tango:format-justify-fill'),
        ('IndentLess', 'Decrease indent', 'tango:format-indent-less'),
        ('IndentMore', 'Increase indent', 'tango:format-indent-more'),
        ('AddTable', 'Add table', 'table'), ('AddLink', 'Add link', 'hyperlink'),
        ('AddCitation', 'Add source citation', 'citation+badge-add'), ('AddHashtag', 'Add hashtag', 'hashtag'),
        ('Options', 'Menu', 'menu'),
    ]),
    ('toolbar-753', 16, 'Media links bar (753), Media Window links pane', [
        ('AddFrameLink', 'Add frame link', 'frame-link+badge-add'),
        ('AddSimpleLink', 'Add simple link', 'hyperlink+badge-add'),
        ('AddFrameOnly', 'Add frame only', 'frame-only+badge-add'),
        ('SelectFrame', 'Select frame', 'select-frame'),
        ('DeleteLink', 'Delete link', 'hyperlink+badge-delete'),
        ('MoveUp', 'Move up', 'tango:go-up'), ('MoveDown', 'Move down', 'tango:go-down'),
        ('ShowAllFrames', 'Show all frames', 'all-frames'),
        ('LocateInPropertyBox', 'Locate in Property Box', 'locate-in-box'),
        ('GoTo', 'Go to', 'go-to-record'),
    ]),
    ('toolbar-868', 16, 'Property Box Notes tab bar (868; 16, 24 and 32 px scaled from it)', [
        ('NoteAdd', 'Add note', 'note+badge-add'),
        ('NoteUnlinkDelete', 'Unlink/delete note', 'note+badge-delete'),
        ('NoteMoveUp', 'Move up', 'tango:go-up'), ('NoteMoveDown', 'Move down', 'tango:go-down'),
        ('NoteShowFactNotes', 'Show fact notes', 'note+badge-star'),
        ('NoteGoTo', 'Go to', 'go-to-record'),
    ]),
    ('toolbar-870', 16, 'Property Box Media tab bar (870; 16, 24 and 32 px scaled from it)', [
        ('MediaAdd', 'Add media', 'media+badge-add'),
        ('MediaEdit', 'Edit media', 'media+badge-edit'),
        ('MediaUnlinkDelete', 'Unlink/delete media', 'media+badge-delete'),
        ('MediaHigherPreference', 'Higher preference', 'tango:go-up'),
        ('MediaLowerPreference', 'Lower preference', 'tango:go-down'),
        ('MediaToggleThumbnails', 'Toggle picture/thumbnail view', 'thumbnails'),
        ('MediaShowFace', 'Show face', 'show-face'),
        ('MediaOpenEditorPlayer', 'Open in editor/player', 'open-in-editor'),
        ('MediaViewMenu', 'Menu', 'menu'),
        ('MediaGoToRecord', 'Go to media record', 'go-to-record'),
    ]),
    ('toolbar-883', 16, 'Family Connection Mapper bar (883; disabled looks drawn from it)', [
        ('Delete', 'Delete (the selected route)', 'connection-mapper+badge-delete'),
        ('MoveUp', 'Move Up', 'tango:go-up'), ('MoveDown', 'Move Down', 'tango:go-down'),
        ('ConnectTwoBoxes', 'Connect Two Boxes', 'connect-boxes'),
        ('Menu', 'Menu', 'menu'),
    ]),
    ('shared-marks', 16, 'Shared marks (865; 17 images): fact lists, citation lists, source boxes and '
     'dialog icons; cells no window names yet hold the spare picture', [
        ('Spare0', 'not named yet', 'spare-tool'), ('Spare1', 'not named yet', 'spare-tool'),
        ('Spare2', 'not named yet', 'spare-tool'),
        ('Timeline', 'timeline facts (window icon of Select Timeline Facts)', 'timeline'),
        ('Witness', 'the fact has witnesses', 'witnesses'), ('Media', 'media linked', 'media'),
        ('Note', 'the fact has a note', 'note'), ('Source', 'no source chosen (source box)', 'source'),
        ('Spare8', 'not named yet', 'spare-tool'), ('Spare9', 'not named yet', 'spare-tool'),
        ('Spare10', 'not named yet', 'spare-tool'), ('Spare11', 'not named yet', 'spare-tool'),
        ('Spare12', 'not named yet', 'spare-tool'),
        ('Private', 'private fact', 'private'), ('Preferred', 'preferred fact', 'preferred'),
        ('Tentative', 'tentative fact', 'tentative'), ('Rejected', 'rejected fact', 'rejected'),
    ]),
    ('propbox-tabs', 16, 'Property Box tab images 102-112 (a main tab shows its record kind\'s picture)', [
        ('Facts', 'Facts tab (102)', 'fact-types'), ('Notes', 'Notes tab (103)', 'note'),
        ('Media', 'Media tab (104)', 'media'), ('Links', 'a media record\'s Links tab (105)', 'hyperlink'),
        ('All', 'All tab (106)', 'table'), ('CustomTab', 'a tab of the user\'s (107)', 'property-box-tab'),
        ('Citation', 'Citation Window: Citation tab (109)', 'citation'),
        ('PreparedCitation', 'Citation Window: Prepared Citation tab (111)', 'prepared-citation'),
        ('TextFromSource', 'a source\'s Text from Source tab (112)', 'document'),
    ]),
    ('type-tree', 16, 'Type tree rows: closed folder (197), open folder (198), root (349)', [
        ('FolderClosed', 'group row', 'folder-closed'), ('FolderOpen', 'selected group row', 'folder-open'),
        ('Root', 'shortcut and context-root rows', 'root'),
    ]),
]

# File types: kind -> (description, picture on the sheet).
FILE_TYPES = [
    ('project', 'Project', 'project'), ('gedcom', 'GEDCOM file', 'gedcom'), ('diagram', 'Diagram', 'diagram'),
    ('chart', 'Chart', 'chart'), ('textscheme', 'Text scheme', 'text-scheme'), ('report', 'Report', 'report'),
    ('query', 'Query', 'query'), ('factset', 'Fact set', 'fact-set'), ('plugin', 'Plugin', 'plugins'),
    ('pboxtab', 'Property Box tab', 'property-box-tab'), ('colorscheme', 'Colour scheme', 'colour-scheme'),
    ('credentials', 'Credentials', 'credentials'), ('accentset', 'Accent set', 'accent-set'),
    ('sourcetemplates', 'Source templates', 'source-template'), ('textformat', 'Text format', 'text-format'),
    ('autotext', 'Autotext collection', 'autotext-collection'), ('langpack', 'Language pack', 'language-pack'),
]

# Pictures drawn by hand (not by this script), listed for the inventory.
OTHER = [
    ('tab-scroll.svg', '572 / 573', 'Tab strip scroll buttons: back, back disabled, forward, forward disabled '
     '(9 x 11)', 'tab strips'),
    ('tab-scroll-alt.svg', '234 / 233', 'Header arrows: back and forward, normal and disabled (9 x 11)',
     'tab strips with option 1, record grid header buttons'),
    ('tab-glyph.svg', '604', 'Arrow-tab glyph (5 x 5)', 'arrow tabs'),
    ('history.svg', '612-617', 'History back / forward: normal, disabled, hot (24 x 19)', 'history buttons'),
    ('kit-buttons.svg', '-', 'Drop arrow, add, delete, edit, find, up, down, options', 'kit tool buttons'),
    ('field-kinds.svg', '101-108', 'Field images: individual event, attribute, family fact, link, note, '
     'citation, media, flags', 'record grids, Property Box'),
    ('row-images.svg', '996', 'Record rows (24 x 16): individual of unknown sex, male, female',
     'level-0 individuals of the Records Window and of grids that load them'),
    ('treebox-states.svg', '891, 908-910', 'Tree box built-in images', 'tree boxes'),
    ('report-zoom.svg', '-', 'Page Width, Whole Page, Reset Zoom to 100%', 'the Report and Book Window pane'),
    ('toolbar-710.svg', '710', 'Property Box tool bar at 16 px', 'Property Box'),
    ('toolbar-834.svg', '834', 'Property Box tool bar, disabled looks', 'Property Box'),
    ('query-bar.svg', '-', 'Query bar (24 px)', 'Query Window'),
    ('picker-views.svg', '-', 'Record picker views', 'record pickers'),
    ('picker-menu.svg', '-', 'Record picker menu', 'record pickers'),
    ('data-reference.svg', '-', 'Data reference', 'data-reference picker'),
    ('dots-button.svg', '154', 'The "..." buttons: normal, disabled (11 x 11)', 'query filter windows'),
    ('srctempdef.svg', '-', 'Source template definitions (96 x 96)', 'Source Template Definitions'),
    ('float-icon-1098.svg', '1098-1102', 'Float icons by title-bar height (also -1099 to -1102)',
     'floating windows'),
]


# ---- drawing --------------------------------------------------------------

class MissingPicture(Exception):
    pass


def pictogram_file(root, name):
    return os.path.join(root, 'devtools', 'ui', 'pictograms', name + '.svg')


def standalone(body, size=16):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 16 16">%s</svg>\n'
            % (size, size, body))


def write_pictograms(root):
    folder = os.path.join(root, 'devtools', 'ui', 'pictograms')
    os.makedirs(folder, exist_ok=True)
    for name, body in P.PICTOGRAMS.items():
        if '<text' in body:
            raise SystemExit('pictogram %s uses text' % name)
        with open(os.path.join(folder, name + '.svg'), 'w') as out:
            out.write(standalone(body))


def clean(elem, prefix):
    """Keeps SVG content only and gives every id the cell's prefix."""
    for child in list(elem):
        if not isinstance(child.tag, str) or not child.tag.startswith('{%s}' % SVG) or child.tag in (
                '{%s}metadata' % SVG, '{%s}title' % SVG, '{%s}desc' % SVG):
            elem.remove(child)
            continue
        clean(child, prefix)
    for k in list(elem.attrib):
        if k.startswith('{') and not k.startswith('{%s}' % XLINK):
            del elem.attrib[k]
            continue
        v = elem.attrib[k]
        if k == 'id':
            elem.attrib[k] = prefix + v
        elif k == '{%s}href' % XLINK and v.startswith('#'):
            elem.attrib[k] = '#' + prefix + v[1:]
        elif 'url(#' in v:
            elem.attrib[k] = re.sub(r'url\(#([^)]+)\)', lambda m: 'url(#%s%s)' % (prefix, m.group(1)), v)


def tango_file(name):
    for sub in ('actions', 'apps', 'status', 'places', 'mimetypes'):
        p = os.path.join(TANGO, sub, name + '.svg')
        if os.path.exists(p):
            return p
    return None


def layer(root, name, prefix, used_tango):
    """One picture as (element, its own size)."""
    if name.startswith('tango:'):
        path = tango_file(name[6:])
        if not path:
            raise MissingPicture('%s (is tango-icon-theme installed?)' % name)
        used_tango.add(os.path.relpath(path, TANGO))
    else:
        path = pictogram_file(root, name)
        if name not in P.PICTOGRAMS or not os.path.exists(path):
            raise MissingPicture(name)
    svg = ET.parse(path).getroot()
    box = svg.get('viewBox')
    if box:
        size = float(box.split()[2])
    else:
        size = float(re.sub('[a-z]+$', '', svg.get('width', '48')))
    clean(svg, prefix)
    group = ET.Element('{%s}g' % SVG)
    for child in list(svg):
        group.append(child)
    return group, size


def compose(root, name, cell, cells, used_tango):
    """A strip of square cells; every named picture must exist."""
    width = cell * len(cells)
    svg = ET.Element('{%s}svg' % SVG, {'width': str(width), 'height': str(cell),
                                         'viewBox': '0 0 %d %d' % (width, cell)})
    for i, spec in enumerate(cells):
        if spec is None:
            continue
        for j, part in enumerate(spec.split('+')):
            group, size = layer(root, part, 'c%d_%d_' % (i, j), used_tango)
            group.set('transform', 'translate(%d,0) scale(%s)' % (i * cell, P.f(cell / size)))
            svg.append(group)
    ET.ElementTree(svg).write(os.path.join(root, 'data', 'ui', name + '.svg'), encoding='unicode')


def app_icon():
    """The application: a family tree on a rounded tile."""
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">'
            '<rect x="2.5" y="2.5" width="43" height="43" rx="8" fill="%s" stroke="%s" stroke-width="1.5"/>'
            '<path d="M21 45 V32 C21 28 16 27 13 25 M27 45 V32 C27 28 32 27 35 25 M24 45 V24" fill="none" '
            'stroke="%s" stroke-width="4" stroke-linecap="round"/>'
            '<circle cx="24" cy="17" r="11" fill="%s" stroke="%s" stroke-width="1.5"/>'
            '<circle cx="12" cy="22" r="7" fill="%s" stroke="%s" stroke-width="1.5"/>'
            '<circle cx="36" cy="22" r="7" fill="%s" stroke="%s" stroke-width="1.5"/>'
            '%s</svg>\n') % (
        P.BLUE[0], P.BLUE[2], P.CHOC[2], P.GREEN[1], P.GREEN[2], P.GREEN[0], P.GREEN[2], P.GREEN[0], P.GREEN[2],
        P.g(P.pedigree(), 15, 9.5, 1.1))


def book_picture():
    """The Books window's picture: a bound family book, its cover blue like
    the Book Window's pictogram, a family tree and a title plate in gold."""
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">'
            # the pages, showing under and beside the cover
            '<path d="M14.5 8.5 H55.5 V58.5 H16.5 C14 58.5 13.5 57 13.5 55.5 Z" fill="#ffffff" stroke="%s" '
            'stroke-width="1.5" stroke-linejoin="round"/>'
            '<path d="M18 55.5 H52.5 M52.5 11 V53" fill="none" stroke="%s" stroke-width="1"/>'
            # the cover and its spine
            '<rect x="9.5" y="4.5" width="43" height="49" rx="2" fill="%s" stroke="%s" stroke-width="1.5"/>'
            '<path d="M11 5.25 H17 V52.75 H11 Z" fill="%s"/>'
            '<path d="M17.5 5 V53" fill="none" stroke="%s" stroke-width="1"/>'
            # the tree
            '<path d="M35 38 V27 M35 31 L29.5 26 M35 31 L40.5 26" fill="none" stroke="%s" stroke-width="2.5" '
            'stroke-linecap="round"/>'
            '<circle cx="35" cy="18.5" r="6" fill="%s" stroke="%s" stroke-width="1.2"/>'
            '<circle cx="27.5" cy="24" r="4.5" fill="%s" stroke="%s" stroke-width="1.2"/>'
            '<circle cx="42.5" cy="24" r="4.5" fill="%s" stroke="%s" stroke-width="1.2"/>'
            # the title plate
            '<rect x="24.5" y="42.5" width="21" height="6" rx="1" fill="%s" stroke="%s" stroke-width="1"/>'
            '<path d="M28 45.5 H42" fill="none" stroke="%s" stroke-width="1.2"/>'
            '</svg>\n') % (
        P.ALU[3], P.ALU[2], P.BLUE[1], P.BLUE[2], P.BLUE[2], P.BLUE[0], P.BUTTER[2], P.BUTTER[0], P.BUTTER[2],
        P.BUTTER[1], P.BUTTER[2], P.BUTTER[1], P.BUTTER[2], P.BUTTER[0], P.BUTTER[2], P.BUTTER[2])


def write_book_picture(root):
    with open(os.path.join(root, 'data', 'ui', 'book.svg'), 'w') as out:
        out.write(book_picture())


def file_icon(picture):
    """A sheet with a folded corner and the file kind's picture on it."""
    sheet = ('<path d="M8.5 3.5 H31 L40.5 13 V44.5 H8.5 Z" fill="#ffffff" stroke="%s" stroke-width="1.5" '
             'stroke-linejoin="round"/><path d="M31 3.5 V13 H40.5" fill="%s" stroke="%s" stroke-width="1.5" '
             'stroke-linejoin="round"/>') % (P.ALU[4], P.ALU[1], P.ALU[4])
    mark = P.g(P.PICTOGRAMS[picture], 12, 17, 1.5)
    return '<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">%s%s</svg>\n' % (
        sheet, mark)


def write_icons(root):
    base = os.path.join(root, 'data', 'ui', 'icons', 'hicolor', 'scalable')
    os.makedirs(os.path.join(base, 'apps'), exist_ok=True)
    os.makedirs(os.path.join(base, 'mimetypes'), exist_ok=True)
    with open(os.path.join(base, 'apps', 'lindorel.svg'), 'w') as out:
        out.write(app_icon())
    for kind, _, picture in FILE_TYPES:
        if picture not in P.PICTOGRAMS:
            raise MissingPicture(picture)
        with open(os.path.join(base, 'mimetypes', 'application-x-lindorel-%s.svg' % kind), 'w') as out:
            out.write(file_icon(picture))


def cells_of(entries):
    return [None if e is None else e[2] for e in entries]


def write_doc(root, used_tango):
    lines = [
        '# The program\'s pictures',
        '',
        'Every picture the program shows, where it lives and where it is shown. The strips are written by',
        '`devtools/ui/make_toolbar_pictures.py` (run it again after changing a table there; it rewrites this',
        'note too) from our pictograms (`devtools/ui/pictograms.py`, one file each under',
        '`devtools/ui/pictograms/`) and standard actions of the Tango icon theme (public domain, credited in',
        '`data/ui/CREDITS`). The program reads the SVG files only.',
        '',
        'Style: flat pictograms on a 16-unit grid, the Tango palette (butter, orange, chocolate, chameleon,',
        'sky blue, plum, scarlet, aluminium), dark outlines one unit wide on half units, so a picture reads at',
        '16 px and scales to 24 and 32 px. No picture holds text. Disabled looks come from Qt\'s disabled icon',
        'mode, so no strip has a drawn disabled twin; where an old resource pair names a disabled bitmap, the',
        'same file serves both. Every strip is one row of square cells; the loaders render a strip once per',
        'size and device pixel ratio and keep it (`ui/uiimages.h`).',
        '',
        'The script also writes `ui/picturestrips.h`: every strip\'s file, cell size and command ids by name,',
        'which the program and the tests read, so the tables exist once. Commands that the program knows so',
        'far only by a menu picture carry names such as `DiagramMenuPicture1` in `ui/commands/commandids.h` until the',
        'windows that run them name them. Where the pictures are drawn:',
        '',
        '- tool bars: `CMainFrame::CreateModeToolBar` draws each button once at the "Toolbar Size" (and the',
        '  screen\'s scale), `RebuildToolBars` again at a new size; menus: `CMainFrame::SetupMenuImages`',
        '  hands every strip to the menu manager; dialogs: `UiCommandIcon` / `CQkApp::GetCommandIcon`;',
        '- record kinds: `RecordImageList` (record grids, Property Box tabs) and the type tree\'s rows, drawn',
        '  once by `CQkApp::CreateImageLists`, which also sets the application icon on every window;',
        '- window kinds: the navigation bar (locked windows take the locked strip);',
        '- the Note Window\'s format bar at 16, 24 or 32 px by "Toolbar Size".',
        '',
        'The Tango play triangle is too light to read at 16 px, so the media bar\'s Play is our own.',
        '',
        '## Tool bars (16 px cells; drawn at 16, 24 or 32 px by "Toolbar Size")',
        '',
        'Cells are the bar\'s buttons without separators, in the bar\'s order (`app/mainframebars.cpp`).',
        '',
    ]

    def table(entries, file, heading):
        lines.append('### %s: `data/ui/%s.svg`' % (heading, file))
        lines.append('')
        lines.append('| cell | command | meaning | picture |')
        lines.append('|---|---|---|---|')
        for i, e in enumerate(entries):
            if e is None:
                lines.append('| %d | (separator) | | |' % i)
            else:
                lines.append('| %d | %s | %s | %s |' % (i, e[0], e[1], e[2]))
        lines.append('')

    for name, where, entries in TOOLBARS:
        table(entries, name, where)
    lines += ['## Menu strips (16 px)', '',
              'Given to the menu manager with their command ids (`CMainFrame::SetupMenuImages`); the tool-bar strips',
              'come first, so a command on a bar shows its bar picture. Two aliases: the Charts menu\'s Ancestors and',
              'Descendants show the pictures of the diagram buttons. `CQkApp::GetCommandIcon` gives a command\'s',
              'picture as a dialog\'s window icon. An empty cell stands for a skipped position.', '']
    for name, where, entries in MENUS:
        table(entries, name, where)
    lines += ['## Lists by meaning', '']
    for name, size, where, entries in LISTS:
        table(entries, name, '%s (%d px)' % (where, size))
    lines += ['## The application and its file types', '',
              'Installed by the desktop integration under `hicolor/scalable/apps` and `mimetypes`; the program',
              'sets the application icon as every window\'s icon.', '',
              '| file | what |', '|---|---|',
              '| `data/ui/icons/hicolor/scalable/apps/lindorel.svg` | the application |']
    for kind, what, picture in FILE_TYPES:
        lines.append('| `data/ui/icons/hicolor/scalable/mimetypes/application-x-lindorel-%s.svg` | %s (%s) |' % (
            kind, what, picture))
    lines += ['', '## Pictures of their own', '',
              '| file | shown in |', '|---|---|',
              '| `data/ui/book.svg` | the Books window, below its buttons (64 px, drawn smaller in a smaller '
              'place; drawn by `book_picture` of the script) |']
    lines += ['', '## Drawn by hand', '', 'These pictures predate the generator and are kept as they are.', '',
              '| file | ids | cells | shown in |', '|---|---|---|---|']
    for file, ids, what, where in OTHER:
        lines.append('| `data/ui/%s` | %s | %s | %s |' % (file, ids, what, where))
    lines += ['', '## Not drawn yet', '',
              'The shared 16-pixel list 863 and the 32-pixel list 1056 (one image) have no strips of their own:',
              'no window names what their cells show, so there is nothing to draw yet; the windows that need a',
              'shared picture use the record-kind, window-kind and shared-marks strips above.', '']
    with open(os.path.join(root, 'docs', 'pictures.md'), 'w') as out:
        out.write('\n'.join(lines))


def write_credits(root, used_tango):
    lines = ['Pictures in this folder', '', 'Our own pictures (devtools/ui/pictograms.py) are part of the program.',
             '', 'Standard actions from the Tango icon theme 0.8.90 (Debian package tango-icon-theme),',
             'released into the public domain by their authors (the package\'s copyright file:',
             '"The icons in this repository are herefore released into the Public Domain."),',
             'copied into the strips from /usr/share/icons/Tango/scalable:', '']
    lines += ['  %s' % p for p in sorted(used_tango)]
    lines += ['', "The Diagram Window's cursors (cursor-NNN.svg) are our own, written by hand."]
    with open(os.path.join(root, 'data', 'ui', 'CREDITS'), 'w') as out:
        out.write('\n'.join(lines) + '\n')


def cxx_name(file):
    return 'kPic' + ''.join(part.capitalize() for part in re.split('[-_]', file))


def write_header(root):
    """The strip tables for the program: files, cell sizes and command ids by name."""
    out = ['#pragma once', '',
           '// The picture strips of the image folder and what each cell shows, written',
           '// by devtools/ui/make_toolbar_pictures.py from its tables (docs/pictures.md):',
           '// change them there and run it again rather than editing this file.', '',
           '#include "ui/commands/commandids.h"', '',
           'struct UiPictureStrip',
           '{',
           '    const char *file;   // in the image folder',
           '    int cellSize;       // logical pixels; cells are square',
           '    const int *ids;     // a command per cell (0: none); null for lists by meaning',
           '    int cells;',
           '};', '']
    for name, _, entries in TOOLBARS + MENUS:
        ids = ', '.join('0' if e is None else 'CommandId::' + e[0] for e in entries)
        out.append('inline constexpr int %s[] = {%s};' % (cxx_name(name), ids))
    out.append('')

    def strips(var, items, size=None):
        out.append('inline constexpr UiPictureStrip %s[] = {' % var)
        for item in items:
            name, entries = item[0], item[-1]
            cell = item[1] if size is None else size
            ids = 'nullptr' if size is None else cxx_name(name)
            out.append('    {"%s.svg", %d, %s, %d},' % (name, cell, ids, len(entries)))
        out.append('};')
        out.append('')
    strips('kUiToolBarStrips', TOOLBARS, 16)
    strips('kUiMenuStrips', MENUS, 16)
    strips('kUiMeaningStrips', LISTS)
    for name, _, _, entries in LISTS:
        space = ''.join(part.capitalize() for part in name.split('-')) + 'Picture'
        out.append('namespace %s {' % space)
        out.append('enum : int { %s };' % ', '.join('%s = %d' % (e[0], i) for i, e in enumerate(entries)))
        out.append('inline constexpr const char *kFile = "%s.svg";' % name)
        out.append('} // namespace %s' % space)
        out.append('')
    with open(os.path.join(root, 'ui', 'picturestrips.h'), 'w') as f:
        f.write('\n'.join(out))


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
    root = os.path.abspath(root)
    write_pictograms(root)
    used = set()
    try:
        for name, _, entries in TOOLBARS + MENUS:
            compose(root, name, 16, cells_of(entries), used)
        for name, size, _, entries in LISTS:
            compose(root, name, size, cells_of(entries), used)
        write_icons(root)
        write_book_picture(root)
    except MissingPicture as e:
        raise SystemExit('no picture: %s' % e)
    write_header(root)
    write_doc(root, used)
    write_credits(root, used)


if __name__ == '__main__':
    main()
