#pragma once

// The source templates' answers to the lower layers: the template fields of
// citation texts (CCitationFieldSink), the source-data field definitions and
// template matching of the source records (CSourceTemplateSink) and the
// definition a new source-data field takes from its source (CSourceDataSink).
// Registered at the model stage (docs/startup-wiring.md).

class CCitationFieldSink;
class CSourceDataSink;
class CSourceTemplateSink;

void RegisterSourceTemplateServices();
void UnregisterSourceTemplateServices();

// The registered instances (for the wiring list's checks).
CCitationFieldSink *SourceTemplateCitationFields();
CSourceTemplateSink *SourceTemplateRecordSink();
CSourceDataSink *SourceTemplateDataSink();
