#pragma once
// The serial link's state and timers. It belongs to the link, not to widgets: the window reads it
// and the link talks back to the window through LinkWindow, and tells its state and its progress to
// a StatusSink and a BatchObserver (status_sink.h).
#include "core/language.h"
#include "link/batch.h"
#include "link/link_mode.h"
#include "link/status_sink.h"
#include "platform/serial.h"
#include "platform/timer.h"
#include "platform/ui.h"
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// What the link needs of the main window; the window implements it.
class LinkWindow {
public:
    virtual ~LinkWindow();

    // ---- sending, queues, receive path and parser
    // A text of the language file (section, key) for messages and progress labels.
    virtual QString Text(const QString& section, const QString& key) = 0;
    // Applies one recognised reply line; false when it could not be applied (a refusal note follows).
    virtual bool ApplyReply(const QString& ReplyCode, const QString& Text, bool LastLine) = 0;
    // A reply line was recognised: the report button, and certificate editing when the link has just come up.
    virtual void ReplyRecognised() = 0;
    // Right after it, when the link was not up before: it has been shown up, and the visible parameter
    // panel opens again so it loads the instrument's data.
    virtual void LinkCameUp() = 0;
    // Where a read of the tables stands, for what shows them: the temperature table is about to be read again
    // (what its reply fills starts empty), or a point list of the second family moved from block 1 to block 2
    // (block 1's check or calibration box takes its edit mode from what the list brought).
    enum class ReadNews { TemperatureTableRequested, TestPointsLeftBlock1, CalibrationPointsLeftBlock1 };
    virtual void TellRead(ReadNews news) = 0;

    // ---- watchdog, polling and port detection
    // No answer in time: the device choice when no panel shows, the buzzer reply accepted, block 1's state
    // reset, the front panels blanked, the report button and certificate editing off.
    virtual void LinkLost() = 0;
    // After the queues are emptied: tick the Off-Line boxes of the type and, unless it is the second
    // family, hide the block-2 halves of the check and calibration panels.
    virtual void LinkLostOffline(bool th, bool rk, bool r7) = 0;
    // Hide both instrument panels, untick the device choices and show the off-line choice panel.
    virtual void ShowOfflineChoice() = 0;
    // Shows the detection window shortly (the main window's one-shot tmrAutowykrywanie).
    virtual void ShowDetectionWindow() = 0;
};

// Automatic port detection as the receive path sees it; the detection window implements it.
class LinkDetection {
public:
    virtual ~LinkDetection();
    // A detection starts (Link::StartDetection): Searching set, the identification poll tim_pyt on.
    virtual void BeginSearch() = 0;
    // An identification word came in on the port being tried: stop the pass, keep that port, hide the
    // window. The link itself has already started the watchdog, set TypeTh for "th" and emptied the buffer.
    virtual void DetectionHit() = 0;
    // The port setup dialog takes the port: the pass stops without a word.
    virtual void StopSearch() = 0;
    // An instrument answered on this port, or the user connected it by hand: nothing looks for a port
    // again behind the live link.
    virtual void PortFound(const QString& name) = 0;
};

// The instrument families, as the identification words and the device menu name them.
enum class Family { Th, Rk, R7 };

class Link {
public:
    Link();

    // ---- wiring and settings, at the program's start
    void attachWindow(LinkWindow* w) { window = w; }
    // Where the link's state and the progress of its requests are shown.
    void attachStatus(StatusSink* s) { status_ = s; }
    void attachObserver(BatchObserver* o) { observer_ = o; }
    // The detection window's view of the detection; detachDetection undoes it when that window goes, and
    // the port it owns goes with it.
    void attachDetection(LinkDetection* d) { detection = d; }
    void detachDetection(const LinkDetection* d);
    // Uses the port for every request and takes its receive events.
    void attachPort(SerialPort* p);
    // The program's folder: logs and refusal notes go below it.
    void setAppDir(const QString& dir) { AppDir = dir; }
    const QString& appDir() const { return AppDir; }
    // The service mode's traffic and detection logs.
    void setServiceLogging(bool on) { ServiceLogging = on; }
    bool serviceLogging() const { return ServiceLogging; }
    // Start state of the link, as the main window's creation sets it.
    void resetState();

    // ---- the instrument
    bool typeTh() const { return TypeTh; }
    bool typeRk() const { return TypeRk; }
    bool typeR7() const { return TypeR7; }
    bool heatingBlock() const { return TypeRk || TypeR7; }
    bool thermometer() const { return TypeTh && !heatingBlock(); }
    bool typeKnown() const { return TypeTh || TypeRk || TypeR7; }
    // The identified or chosen family; none before the first.
    std::optional<Family> family() const;
    // The user chose the family by hand: nothing of it counts as on-line until it answers.
    void ChooseFamily(Family f);
    // Live flags: block 1 (or the thermometer) and block 2.
    bool online() const { return Online; }
    bool onlineB2() const { return OnlineB2; }
    // The link's state as last told to the status sink: down from the start until a line is recognised.
    LinkState state() const { return state_; }
    // An Off-Line box or a loaded curve takes block 1 (the thermometer too) or block 2 off-line, or back.
    void MarkOnline(int block, bool on) { (block == 2 ? OnlineB2 : Online) = on; }
    // The block the reply line being applied is about (0 before any).
    int currentBlock() const { return CurrentBlock; }

    // ---- polling and the watchdog
    bool polling() const { return tim_OdczytTemperatury.Enabled(); }
    // The time of the poll slot last polled, in the long time format.
    const QString& pollSlotTime() const { return PollSlotTime; }
    // A reading that came outside the polls takes the time it came as its slot.
    void StampPollSlotNow();
    // Starts the watchdog, whose tick asks for the identification; a running one is not restarted.
    void StartWatchdog() { tim_TimeOut.setEnabled(true); }
    // Something waits for the running batch: one of the queue pumps must be looking.
    void KeepPumping();
    // The identified family's watchdog interval: 10 s for the second family, 5 s for the others.
    void SetWatchdogFor(Family f);
    // Starts the polls; running ones go on as they are.
    void StartPolling();
    // The program quits: every timer of the link stops.
    void StopTimers();

    // ---- the port
    bool hasPort() const { return port != nullptr; }
    bool portOpen() const { return port && port->isOpen(); }
    QString portName() const { return port ? port->name() : QString(); }
    // The detection window shows the port's state only while it is not searching.
    void ShowPortState(bool open);
    // The program closes: the port is closed and nothing else changes.
    void ClosePort();
    // The port setup dialog: the polls and the watchdog go on under it but do not reopen the old port behind
    // it; the settings are stored in `iniFile` even when it was cancelled. Then the port is opened with them
    // and the link takes the mode the port's real state gives (ModeAfterDialog): only a link live before the
    // dialog whose settings did not change goes on; every other opening starts with the identification (the
    // watchdog asks for it); a port that will not open gives one message and is waited for as a lost port, unless
    // Cancel leaves a port the user closed closed; Cancel during a detection starts the search again.
    void PortSetupDialog(const QString& iniFile);

    // ---- the port (sending.cpp)
    // The one way the port is opened on the user's behalf (requests, the port button, the setup dialog,
    // the service login): one message when it fails. A port open with other settings than its own
    // (name or line settings changed) is opened again with them. The opening starts with the identification:
    // the live flags go and the watchdog starts, whose tick asks for it.
    bool OpenPort();
    // OpenPort for the port button: the port is the user's choice, so no detection looks for another behind it.
    bool ConnectPort();
    // The port button closed the port: the watchdog stops, what was awaited or queued is dropped (a running
    // batch is cut), "OFF" shows and the status panels of the blocks are cleared; the Off-Line boxes and the
    // panels stay. Nothing opens the port again until the user does (port button, setup dialog, restart).
    void CloseByUser();
    // The open port went away by itself (or a request could not be written): the link goes down at once
    // (the received text dropped, "OFF", the Off-Line boxes ticked, a running batch cut short) and the
    // port is tried again, quietly, at every watchdog tick until it is back.
    void PortLost();
    // The one way a detection starts: detection takes the port; the watchdog and the polls leave it alone
    // until the detection hits or ends.
    void StartDetection();
    // The detection was cancelled or given up: the port is closed, as the user chose, and the off-line
    // choice shows.
    void DetectionEnded();
    LinkMode Mode() const { return mode_; }

    // ---- batches (batch.cpp has the rules)
    // Starts a batch: every request issued from now until EndBatch() belongs to it (polls and the
    // watchdog's identification never do). `ended` runs once when the batch ends, after the reply or tick
    // that ended it has been handled (never inside the reply dispatcher), with the outcome. False (and
    // nothing starts) while another batch is still running.
    bool BeginBatch(std::function<void(BatchOutcome)> ended = {});
    // The owner has issued all its requests. With nothing of the batch outstanding the batch ends at once
    // (Done, or the failure already seen); otherwise it ends when its last request has been answered, or
    // earlier when it fails.
    void EndBatch();
    // The outcome of the running or the last batch (None before the first).
    BatchOutcome Outcome() const { return outcome_; }
    // The link's own message for the failure; empty when the outcome is Done or there is no such message.
    QString OutcomeMessage() const { return outcomeMessage_; }
    // The link has told the user why the batch failed itself (or knowingly did not tell it again): its owner
    // adds nothing.
    bool OutcomeTold() const { return outcomeTold_; }
    // The field the writes issued from now on belong to, as a refusal of one of them names it (the running
    // batch's owner sets it before each field's writes; it goes with each write through the queue).
    void LabelWrites(const QString& field) { issuingLabel_ = field; }
    // The instrument answered "nd": the pumps stop, the queues are emptied, the batch the request belonged
    // to is refused (kom03 is its message); with no batch owning it kom03 is shown and the progress window
    // closed. The dispatcher's case for the answer.
    void NotDone();
    // An identification is awaited, so a line holding an identification word is taken as one.
    bool IdentificationOutstanding() const;

    // ---- command set (commands.cpp)
    bool RequestIdentification();
    bool RequestServiceData();
    bool RequestStandardIds();
    void RequestTemperatureTable();
    bool RequestTestPoints();
    bool RequestTimeTable();
    bool RequestStatus();
    bool RequestCalibrationData();
    bool RequestUserCalibrationPoints();
    bool RequestErrorRegister();
    bool RequestReading();
    bool RequestThermoD();
    bool RequestThermoHash();
    bool RequestThermoT();
    bool SendTextRequest(const QString& Text);
    // The thermometer's access code, as a text request; the traffic log shows it masked.
    bool SendAccessCode(const QString& Code);

    bool WriteSerialNumber(const QString& Text);
    bool WriteCoefficientA(int Block, const QString& Text);
    bool WriteCoefficientB(int Block, const QString& Text);
    bool WriteProductionDate(const QDate& Date);
    bool WriteServiceDate(const QDate& Date);
    bool WriteStartStop(int Block, int TempCode, int TimeCode, bool Start);
    bool WriteLinearCalibrationDate(int Block, const QDate& Date);
    bool WriteFactoryCalibrationDate(int Block, const QDate& Date);
    bool EraseErrorRegister();
    bool WriteCalibrationPointDate(int Block, int Index, const QDate& Date);
    bool WriteMeasuredValue(int Block, int Row, const QString& Text);
    bool WriteTestValue(int Block, int Row, const QString& Text);
    bool WriteTestPointDate(int Block, int Index, const QDate& Date);
    bool WriteStandardId(int Block, int Kind, const QString& Text);
    bool WriteUserCalibrationValue(int Block, int Row, const QString& Text);
    bool WriteBuzzer(bool On);
    bool WriteServiceTemperature(int Row, bool InUse, bool Fixed, const QString& Text);
    bool WriteUserTemperature(int Row, const QString& Text);
    bool WriteServiceTime(int Row, bool InUse, bool Fixed, const QString& Text);
    bool WriteUserTime(int Row, const QString& Text);
    bool SendNumberCommand(int Number);
    bool RestoreFactorySettings();
    bool WriteThermoCalibration(const QString& SerialText, QChar VersionChar, double A, double B,
                                const QDate& CalDate);

    // ---- queues and pumps (queues.cpp)
    void timBufor_zapisuTimer();
    void timBufor_odczytuTimer();

    // ---- receive path (receive.cpp)
    // The watchdog calls this on every tick: a reply still waiting for its end is dropped.
    void DropPartialReply();

    // ---- reply parser (parser.cpp)
    bool ParseReply(const QByteArray& Line, QString& ReplyCode, QString& Value, bool LastLine);

    // ---- watchdog and polling (watchdog.cpp)
    void tim_TimeOutTimer();
    void tim_OdczytTemperaturyTimer();

    // A message text of the language file.
    QString Text(const QString& section, const QString& key) const;
    QString Text(const TextKey& key) const { return Text(key.section, key.key); }
    // Appends a piece as it is to the traffic log of the minute of `at` (now when not given).
    void appendTrafficLog(const QString& piece, const QDateTime& at = {}) const;

private:
    friend struct LinkProbe; // the tests' access to the state below

    // ---- framing and sending (sending.cpp)
    bool SendRequest(const QString& Prefix, const QString& Command, const QString& Arg1, const QString& Arg2,
                     const QString& RequestCode);
    // SendRequest for a request of batch `tag` (0: none): the queue pumps hand back queued lines so.
    bool SendTagged(const QString& Prefix, const QString& Command, const QString& Arg1, const QString& Arg2,
                    const QString& RequestCode, int tag, const QString& label = {});
    // The message for a port that would not open: kom20, the port name, why, and for a port the user may
    // not open what to do about it.
    QString PortOpenMessage() const;
    // Empties the write queue, the read queue and its code queue (queues.cpp).
    void ClearQueues();
    // ---- receive path (receive.cpp)
    void portRxChar(int Count);
    void tmrZajmijSieTekstemTimer();
    void AssembleReplyLines();

    // ---- what the link tells of itself
    // Shows the link's state; coming up is told once, with the window's part after it.
    void showState(LinkState state);
    // Whether someone follows the pumps' progress, and whether it waits for a stage's count.
    bool watched() const { return observer_ && observer_->Watching() != BatchObserver::Watch::No; }
    bool awaitingCount() const { return observer_ && observer_->Watching() == BatchObserver::Watch::AwaitingCount; }
    // What the observer followed ended (when it follows at all).
    void endWatched(BatchOutcome outcome);

    // Gates and outstanding request.
    bool WriteReady = true;
    bool ReadReady = true;
    QString LastRequestCode; // empty until the first request is sent
    // Instrument type and live flags.
    bool TypeTh = false, TypeRk = false, TypeR7 = false;
    bool Online = false, OnlineB2 = false;
    bool TestListFlag = false;
    int CurrentBlock = 0;
    int PreviousBlock = 0;

    // Request queues: writes, reads and the request code of each queued read.
    QStringList memBufor_zapisu, memBufor_odczytu, memBufor_odczytuP;
    QByteArray ReceiveBuffer;
    // The last refusal note.
    QString mem_err;

    Timer tim_TimeOut{"tim_TimeOut", 500};
    Timer tim_OdczytTemperatury{"tim_OdczytTemperatury", 200};
    Timer timBufor_zapisu{"timBufor_zapisu", 100};
    Timer timBufor_odczytu{"timBufor_odczytu", 150};
    Timer tmrZajmijSieTekstem{"tmrZajmijSieTekstem", 10}; // one-shot: lets a burst of characters collect

    int PollSlot = 1;     // seconds of the slot last polled; 1 is no slot, so the first tick acts
    QString PollSlotTime; // that slot's time in the long time format

    // Set up by the program: the port (owned by the detection window), the log switch, the folder.
    SerialPort* port = nullptr;
    bool ServiceLogging = false;
    QString AppDir;
    LinkWindow* window = nullptr;
    LinkDetection* detection = nullptr;
    StatusSink* status_ = nullptr;
    BatchObserver* observer_ = nullptr;
    LinkState state_ = LinkState::Down; // as last shown; the window starts showing it down

    // A link message; dropped while another one is on screen, so the polls and the watchdog never stack
    // boxes.
    void showMessage(const QString& text);
    // A message about a request: kept as the outcome message when the request belongs to the running
    // batch (its owner tells the user), shown otherwise.
    void requestMessage(int tag, const QString& text);
    // Opens the port for a request of `tag` as the mode allows; false (with the message routed) when it
    // stays closed.
    bool ensurePortOpen(int tag);
    // Opens the port; false with the reason in `why`. Unless `keepsLink` (the setup dialog's reopening of a live
    // link, DialogKeepsLink), the instrument on the line may have changed: the live flags go and the watchdog
    // starts, so the identification is the first frame and nothing else goes out before its answer.
    bool openPort(QString& why, bool keepsLink = false);
    void portEvent(PortEvent e);
    // Writes a request's frame; a failure fails its batch and takes the link down.
    bool writeFrame(const QString& frame, int tag, const QString& label = {});
    // The instrument answered the outstanding request "ok" or "er": the batch notes which of its fields went
    // through, and a refused one ends it with a message naming that field and those before it.
    void writeAnswered(bool refused);
    // The port went away (or would not take a write): the link goes down at once, the retry starts.
    void portWentAway();
    // Steps of the watchdog's tick that take the link down (all but the identification). Returns the message
    // the link shows itself: writes were cut with no batch to carry it.
    QString takeLinkDown(LinkEvent cause);
    // A write is sent or queued and not answered.
    bool writesOutstanding() const;
    // Nothing is awaited any more: the gates open, the queues go, a running batch is cut with `message`.
    void cutWhatIsAwaited(LinkEvent cause, const QString& message);
    // The link goes down as for a lost port and the watchdog retries the port quietly; returns the message
    // the link shows itself (see takeLinkDown).
    QString goDownAndRetry();
    // Detection takes the port (StartDetection without its checks).
    void beginDetection();
    // The running batch meets an event; `tag` is the batch of the request it is about (0: none).
    void batchEvent(LinkEvent e, int tag, const QString& message = {});
    // Ends the running batch when it is due (not while the receive path is inside the dispatcher).
    void checkBatchEnd();
    // Held while a tick or a pass of the receive path runs: a batch that became due ends when the
    // outermost one is over, never inside the dispatcher. No box opens meanwhile (the hold outlives the
    // batch's end): a notice raised under it waits for the notice queue's turn.
    struct Handling {
        explicit Handling(Link& l) : link(l) { ++link.handling_; }
        ~Handling()
        {
            if (--link.handling_ == 0)
                link.checkBatchEnd();
        }
        Link& link;
        UiServices::Hold hold;
    };
    // The batch a request issued now belongs to.
    int issuingTag() const;
    bool batchRunning() const { return batchTag_ != 0; }
    int queuedOf(int tag);
    // The tag lists follow the queues when the link changes them; code that changes a queue itself (the
    // tests) leaves lines without a tag.
    void syncTags();
    // Drops the queued lines whose batch `drop` picks.
    void dropQueued(const std::function<bool(int)>& drop);
    void logTraffic(const QString& header, const QString& frame) const;
    void saveRefusalNote() const;
    // The line goes to !pyt!.txt with the request code awaited.
    void logUnrecognised(const QByteArray& line) const;
    void unrecognisedLine(const QByteArray& line);
    // An unrecognised line once the identification's reads have failed so twice in a row: the read ends, the
    // link stays up, and the identification waits (backOffTimer_).
    void backedOffLine(const QByteArray& line, bool endsIdentificationRead);
    // The identification the back-off waited for, once nothing else is awaited.
    void backOffTimerTimer();
    // The poll slot of this moment (SlotOfDay), and whether a poll's status request waits in the read queue.
    int slotNow() const;
    bool pollQueued();

    QString accessCode_;             // masked in the traffic log
    bool identSentToThermo_ = false; // the last request sent to the thermometer was the identification
    bool pumpSending_ = false;       // a pump tick is inside SendRequest
    bool notDoneOpen_ = false;       // the "nd" notice is waiting or on screen: the pumps wait for it
    LinkMode mode_ = LinkMode::Linked;

    // The batch: its tag (0 when none runs), whether its owner is still issuing, its outcome so far.
    int batchTag_ = 0, nextTag_ = 1, openTag_ = 0;
    bool ownerDone_ = false, failedAtOnce_ = false;
    BatchOutcome outcome_ = BatchOutcome::None;
    BatchOutcome failure_ = BatchOutcome::None;
    QString outcomeMessage_;
    std::function<void(BatchOutcome)> ended_;
    // The batch of each queued line (parallel to the write queue and the read queue; 0: none).
    QList<int> writeTags_, readTags_;
    // The field of each queued write (parallel to the write queue) and of the writes being issued.
    QStringList writeLabels_;
    QString issuingLabel_;
    // The fields of the running batch whose writes the instrument took, in order.
    QStringList batchWritten_;
    int outstandingTag_ = 0; // the batch of the request last sent
    QString outstandingLabel_; // the field of the request last sent
    int answeredTag_ = 0;    // the batch of the request the last short answer ended
    int replyTag_ = 0;       // the batch of the request whose reply is being applied
    bool unbatched_ = false; // a poll or the watchdog is issuing
    int handling_ = 0;       // depth of Handling (a modal box lets nested ticks and passes in)
    bool outcomeTold_ = false; // the link told the running or last batch's failure itself

    // The identification's read: its batch (0: none running), and how many in a row an unrecognised line
    // ended; the line of the last back-off notice; the identification the back-off waits to send.
    int identificationReadTag_ = 0;
    int identificationReadFailures_ = 0;
    bool applyingIdentification_ = false; // the identification's reply is being applied
    QString backOffLine_;
    Timer backOffTimer_{"backOffTimer", 10000};
    QString lastFrame_; // the request frame last written
    // The poll slot (seconds of the day) in which a status request last went out: one per slot.
    int statusSlot_ = -1;
    bool writing_ = false, lostWhileWriting_ = false;
};
