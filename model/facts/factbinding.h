#pragma once

// Binding the loaded fact types to the schema, and the services the schema
// asks of the fact sets (reload at start-up, labels, time frames, set names,
// automatic notes).
//
// The application calls RegisterFactSetServices() once before the schema is
// built; from then on every schema load reloads the fact sets and binds them,
// and CTypeNode::BindFactTypes re-binds after a reload. UI thread only.

class CSchema;

// Binds every loaded fact type to its schema type: standard fact types to the
// individual and family facts of the schema with the same tag and kind (not the
// generic EVEN, FACT and _ATTR), every other preferred fact type to a custom
// type found by its tag-safe name or made for it (ids from 4001). Each bound
// pair points at each other and the schema type is shown. Returns the number
// of fact types bound.
int BindFactTypesToSchema(CSchema *schema);

// Registers the fact-set services with the schema (SetSchemaFactSink).
void RegisterFactSetServices();
// Removes them again (tests).
void UnregisterFactSetServices();
