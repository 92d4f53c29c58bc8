#pragma once

// The source templates' place in the program: the collection folders (app
// folders 24 and 25), the template-field sinks of the model, the start dialog
// behind CSrtRec::OfferEssentialsCollection, and what the template windows
// ask of the application (import and export of collections, help, showing a
// new source). Registered at the model stage (docs/startup-wiring.md).

#include <vector>

void RegisterAppSourceTemplates();
void UnregisterAppSourceTemplates();
std::vector<bool> AppSourceTemplatesInPlace();
