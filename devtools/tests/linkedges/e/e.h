#pragma once
int E();
