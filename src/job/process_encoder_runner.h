#pragma once
// The real encoder runner (Windows only): ffmpeg.exe started as a hidden console program through
// ProcessRun, awaited while the window's messages are handled, and ended at once by a stop of the
// job through the JobStop::AtOnce it holds while the process runs.
#include <memory>

#include "job/encoder_runner.h"
#include "job/job_window.h"

std::unique_ptr<EncoderRunner> MakeProcessEncoderRunner(JobWindow& window);
