// The conversion run: one worker thread that converts the listed files one after another,
// asking before it replaces a file, and shows each file's progress in its state. The window
// program tells it the choices of its controls and hears when rows change and the run ends.
#pragma once

#include <atomic>
#include <ctime>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "sheetmill/engine/conversion_job.h"
#include "sheetmill/engine/failure_reasons.h"
#include "sheetmill/engine/file_list.h"
#include "sheetmill/engine/messages.h"
#include "sheetmill/engine/settings.h"

namespace sheetmill {

// The main window's choices as the run reads them.
class RunChoices {
 public:
  virtual ~RunChoices() = default;
  // Read once when the run starts.
  virtual bool TimeSuffix() const = 0;              // "opAddTimeToEnd"
  virtual std::u16string EncodingName() const = 0;  // the selected "ComboUI1" text
  virtual int LanguageIndex() const = 0;            // the "ComboUI2" index
  virtual bool LittleEndian() const = 0;            // "OptionLittle" selected
  // Read for every file.
  virtual std::u16string OutputFolder() const = 0;  // the text of "edOutPath"
  virtual int FolderChoice() const = 0;             // "cmbFolderSet" index; 0: the same folder
};

// What the window hears from the run (on the run's thread).
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  virtual void RowChanged(size_t /*row*/) {}
  // The run is over (after the final notice): enable the controls, the button back to
  // "Start", clear the linear-output flag and the output passwords.
  virtual void RunFinished() {}
};

class RunClock {
 public:
  virtual ~RunClock() = default;
  virtual std::tm LocalNow() = 0;  // the local time, for the time suffix
  virtual double Seconds() = 0;    // a monotonic count of seconds, for the elapsed time
};

// The system's clock.
RunClock& SystemClock();

// The start button's checks, in order: an output folder (not the "Specified folder"
// placeholder), at least one listed file, and no entry still encrypted. kNone when the run may
// start (or be cancelled).
MessageId CheckBeforeStart(std::u16string_view outputFolderText, const FileList& list);

enum class RunState { kIdle, kRunning, kCancelRequested };

// What a run did with its files, for the closing notice and the window's status line. Files a
// cancelled run did not reach are in none of the counts.
struct RunCounts {
  size_t total = 0;  // the files listed when the run started
  size_t done = 0;   // the files finished so far, whatever their outcome
  size_t converted = 0;
  size_t empty = 0;
  size_t failed = 0;
  size_t skipped = 0;
};

// "n converted, n empty, n failed, n skipped" in the current language.
std::u16string CountsText(const RunCounts& counts);

class ConversionRun {
 public:
  ConversionRun(FileList& list, RunChoices& choices, RunObserver& observer,
                ProgramSettings& settings, RunClock& clock = SystemClock());
  ~ConversionRun();  // cancels and waits for the worker
  ConversionRun(const ConversionRun&) = delete;
  ConversionRun& operator=(const ConversionRun&) = delete;

  // Starts the worker; false while a run (or a cancelled one that is still finishing its file)
  // is active. The owner is the window the run's boxes belong to.
  bool Start(const void* owner = nullptr);
  // Asks the run to stop before its next file; the file being converted is finished.
  void Cancel();
  RunState State() const;
  // Waits until the worker has finished (for tests and for exit).
  void Wait();
  // The counts of the run under way, or of the last one.
  RunCounts Counts() const;

 private:
  // One file's outcome: the state its row shows and, for a failure, why.
  struct RowOutcome {
    EntryState state = EntryState::kFailed;
    CatalogueText reason;
  };

  void Work(const void* owner);
  RowOutcome ConvertRow(size_t row, const RunParameters& base, bool timeSuffix, const void* owner);
  RowOutcome CheckSource(const std::filesystem::path& source);
  RowOutcome ConvertInto(const RunParameters& parameters, const std::filesystem::path& source,
                         const std::filesystem::path& target, bool replace, const void* owner);
  CatalogueText MakeOutputFolderOnce(const std::filesystem::path& folder, const void* owner);
  bool IsNewWriteFailure(const FailureFacts& facts);
  void RemoveStaleTemporariesOnce(const std::filesystem::path& target);
  void Count(EntryState state, const std::u16string& reason);
  std::u16string ClosingDetail() const;
  bool MayReplace(const std::filesystem::path& target, const void* owner);
  RunParameters ReadOnceChoices(bool& timeSuffix) const;
  void Finish(const void* owner);

  FileList& list_;
  RunChoices& choices_;
  RunObserver& observer_;
  ProgramSettings& settings_;
  RunClock& clock_;
  std::atomic<bool> running_{false};  // the only cancel signal, read before each file
  std::atomic<bool> active_{false};   // the worker has not yet finished
  std::thread worker_;
  std::set<std::string> sweptFolders_;  // output folders cleared of stale temporaries this run
  // Output folders this run made or failed to make: the reason, empty when the folder is there.
  std::map<std::string, CatalogueText> madeFolders_;
  // The write failures this run has shown: folder, status and system error.
  std::set<std::string> shownWriteFailures_;
  mutable std::mutex countsMutex_;
  RunCounts counts_;
  std::vector<std::u16string> reasons_;  // the different reasons files failed, for the notice
};

}  // namespace sheetmill
