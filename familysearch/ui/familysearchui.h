#pragma once

// The FamilySearch feature's commands: File > Import/Export > Import >
// FamilySearch Family Tree.

class CCommandRegistry;

void RegisterFamilySearchUi(CCommandRegistry &registry);
