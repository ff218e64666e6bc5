// The ANSI-art gallery: a menu of ten pictures, each played full screen,
// which the reader may save under a name of their choice beside the program.
#pragma once

#include <string>

// The eleven labels of the gallery's bar; entry n - 1 shows picture "art" + n,
// the last one leaves.
extern const char* const GalleryEntries[11];
// The line under a shown picture, at column 1 of row 25 in attribute 112.
extern const char* const GalleryPrompt;

// Runs the gallery until "[ b a c k ]" is chosen.
void ArtGallery();

// Saves picture n (1 to 10) byte for byte as BaseDir + FileName. An existing
// file is replaced only once the new one is complete; on failure nothing is
// left behind or replaced, and the reason is put in Error. True when saved.
bool ExtractPicture(int N, const std::string& FileName, std::string& Error);
