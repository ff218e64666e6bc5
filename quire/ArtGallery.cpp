#include "quire/ArtGallery.h"

const char* const GalleryEntries[11] = {};
const char* const GalleryPrompt = "";

void ArtGallery() {}
bool ExtractPicture(int, const std::string&, std::string&) { return false; }
