/*
 * Turns the exceptions a command may throw into a message on standard error and an exit status. A
 * handler that returns chooses its own status; the others fall out of the try block to the common
 * kVornFailure. An exception that no handler matches passes on to the caller.
 */
#include "frontend/vorn_errors.h"

#include <new>

#include "frontend/engine_run.h"
#include "frontend/image_input.h"
#include "frontend/vorn_command_line.h"
#include "hints/hints_file.h"
#include "vorndis/assembler.h"

namespace vorndis {

void ReportError(FrontEndPlatform& platform, const std::string& text) { platform.WriteError("vorn: " + text + "\n"); }

int ReportFailures(FrontEndPlatform& platform, const std::string& output, const std::string& image,
                   const std::function<void()>& work) {
  try {
    work();
    return 0;
  } catch (const AssemblyError& fault) {
    // Written without the "vorn: " of ReportError(), then ends with kVornFailure.
    platform.WriteError(std::string(fault.what()) + "\n");
  } catch (const HintsError& fault) {
    // FILE:LINE: message, as compilers write it.
    platform.WriteError(std::string(fault.what()) + "\n");
    return kVornUsageError;
  } catch (const UsageFault& fault) {
    ReportError(platform, fault.what());
    return kVornUsageError;
  } catch (const ReaderGone&) {
    // Nobody reads on: nothing to report, as after SIGPIPE.
    return kReaderGoneStatus;
  } catch (const FileFault& fault) {
    ReportError(platform, fault.what());
  } catch (const IoError& failure) {
    // The writers name the file in their message already.
    ReportError(platform, failure.what());
  } catch (const EngineFailure& failure) {
    // The engine's message is given the image's name here, as the handler for IoError does not
    // need to do.
    ReportError(platform, image + ": " + failure.what());
  } catch (const std::bad_alloc&) {
    ReportError(platform, output + ": out of memory");
  }
  return kVornFailure;
}

}  // namespace vorndis
