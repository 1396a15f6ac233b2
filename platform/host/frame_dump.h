#pragma once
// Writes what a surface shows as an 8-bit RGB PNG: the headless driver's frame dumps.

#include <SDL/SDL.h>

#include <string>

bool WriteSurfacePng(SDL_Surface* surface, const std::string& path);
