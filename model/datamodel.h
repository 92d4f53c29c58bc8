#pragma once

// The data model's set-up and tear-down as a whole, in one place, so that the
// program, the tools (gedcom_bench, the benchmarks, the fuzz target) and every
// test that needs "the real model" start it the same way: InitDataModel is the
// one shared set-up (the application adds only its own UI and folder services).
//
// InitDataModel, in order:
//   1. registers the node classes of every family with the node factory
//      (base and value nodes, dates, individual and family records with their
//      links, file nodes with the note, media and source records, the GEDCOM
//      reader's own classes);
//   2. installs the model-level services the record classes offer: the birth
//      date provider of dates, the GEDCOM reader's record hooks and load passes,
//      the value-node sink that needs the individual record (spouse families);
//   3. registers the fact-set services with the schema, then builds the schema
//      (CTypeNode::CreateTree: the schema file, the fact sets and their binding)
//      unless it is loaded already;
//   4. builds the record tree on it (InitDataTree: list roots, record ids),
//      resolves the name node's "_USED" type, and hides unbound fact types at
//      once and at every reset of the record tree.
// Services of the layers above (preferences, folders, message boxes) are the
// application's to register before calling it (SetCustomTypeSink,
// SetFactSetFolderSink, SetSchemaErrorSink ...).
//
// FreeDataModel undoes all of it: record tree, fact sets, schema and the hooks
// InitDataModel installed; a second InitDataModel in the same process works.
//
// UI thread only.

class CDataNodeSink;

// Registers every node class of the model (step 1 above). Safe to call again.
void RegisterDataModelClasses();

// Whole set-up (see above) with the tree's sink (not owned). False when the
// schema cannot be built (the schema has shown its own message) or lacks the
// types the individual and family records need (reported through the
// schema's error reporter as an installation error); what was set up is then
// taken down again.
bool InitDataModel(CDataNodeSink *sink);
// Whole tear-down; nothing when the model is not set up.
void FreeDataModel();
bool IsDataModelReady();
