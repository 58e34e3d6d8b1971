// Compiles the visual content sources (textures, sprites, pictures, fonts, tiles, maps, text pages)
// into a data set. Source layout under the content directory:
//   pages/NNN_*.bmp      128x128 texture pages 0..N-1 (walls, floors, ceilings, sky, then 8 door pages)
//   sprites/NNN_*.bmp    128x128 sprite cells 0..M-1; the key colour (FF00FF) is transparent
//   pictures/NNN_*.bmp   graphics chunk NNN (3..134), width a multiple of 4, at most 320x200
//   pictures/signon.bmp  the 320x200 sign-on screen (compiled into the game, not into the set)
//   pictures/tile8.bmp   64x72: the 8x8 tiles, tile t at ((t mod 8) * 8, (t div 8) * 8)
//   fonts/font0.txt, fonts/font1.txt   font sources (font_source.h)
//   maps/maps.txt + maps/*.txt         slot list and map sources (map_source.h)
//   text/helpart.txt, text/endart.txt  text pages, copied as they are after checking
#pragma once
#include <map>
#include <string>
#include <vector>

#include "content/bmp_image.h"
#include "data/data_set.h"

// False with every fault of the sources, one line each ("PATH: ..."), joined by "\ntvkpack: ".
bool CompileVisualContent(const std::string& contentDir, DataSet& set, std::string& error);

// The endings of image source files: BMP or PNG, each read by its contents.
const std::vector<std::string> IMAGE_SOURCE_EXTENSIONS = {".bmp", ".png"};

// Files of dir whose names start with a decimal number and end in one of the extensions, by
// that number. False with a fault when the directory cannot be listed, or for each file whose
// number an earlier one by name has (the earlier one is listed, and the listing goes on).
bool ListNumberedSources(const std::string& dir, const std::vector<std::string>& extensions,
                         std::map<int, std::string>& files, std::vector<std::string>& faults);

// Row-major pixels into the planar picture layout: pixel (x, y) goes to
// (x div 4) + (width div 4) * (y + height * (x mod 4)).
ByteVector PlanarPicture(const IndexedImage& image, int left, int top, int width, int height);

// The rules of the text-page markup the game relies on: every page headed by ^P, ^E within the
// first 30000 bytes, words under 80 bytes, and every ^G/^T picture present and inside the screen.
// False with every fault, each "line N: ..." where it has a line.
bool CheckTextPages(const std::string& text, const DataSet& set, std::vector<std::string>& faults);

// The inverse of CompileVisualContent: writes pages/, sprites/, pictures/, fonts/, maps/ and text/
// under contentDir so that compiling them gives back the same set. contentDir must not already
// hold numbered sources (they would clash with the ones written).
bool WriteVisualSources(const DataSet& set, const std::string& contentDir, std::string& error);
