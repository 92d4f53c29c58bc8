#pragma once
int D();
