#include "quire/TextViewer.h"

#include "console/zConsole.h"

ttextviewer::ttextviewer() { FlushOutput(); }
ttextviewer::~ttextviewer() { delete FullImage; }

void ttextviewer::Load(const std::string&) {}
void ttextviewer::Run() {}
void ttextviewer::ClearView() {}
void ttextviewer::DrawScrollBar() {}
void ttextviewer::DrawPass(const TViewerSearch&) {}
bool ttextviewer::HandleKey(char, TViewerSearch&) { return false; }
void ttextviewer::Find(TViewerSearch&) {}
void ttextviewer::RepeatFind(TViewerSearch&) {}
void ttextviewer::ForgetFind(TViewerSearch&) {}
void ttextviewer::SearchFrom(LongInt, TViewerSearch&) {}
void ttextviewer::HighlightMatch(const TViewerSearch&) {}
void ttextviewer::SaveLines() {}
bool ttextviewer::SaveLinesTo(const std::string&, std::string&) const { return false; }
void ttextviewer::ResetView() {}
void ttextviewer::ColorKey(char) {}
void ttextviewer::HelpBox() {}
void ttextviewer::ToggleFullScreen() {}
void ttextviewer::SaveFullImage() {}
void ttextviewer::RestoreFullImage() {}
void ttextviewer::RestoreImage() {}

void ViewTextFile(const std::string&, LongInt, LongInt, LongInt, LongInt) {}
