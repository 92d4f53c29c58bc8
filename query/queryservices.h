#pragma once

// What the query library provides to the libraries below it: the evaluators
// of the model's template strings (%PATH% references and =Function()
// expressions in fact sentences, titles and box texts). The application's
// service list calls these at start-up and shut-down; tests call the same
// functions.

#include <vector>

void RegisterQueryServices();
void UnregisterQueryServices();
// One flag per sink the library installs: true while it is the registered one.
std::vector<bool> QueryServicesInPlace();
