#include "job/downloader.h"

Downloader::Downloader(JobWindow& window) : window_(window) {}

void Downloader::StartAdvToolButtonClick() { window_.ShowError("No video to download"); }

void Downloader::StopButtonClick() { stop_requested_ = true; }
