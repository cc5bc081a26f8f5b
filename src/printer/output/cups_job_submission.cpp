// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/output/cups_job_submission.h"

#include <utility>

#include "platform/os/exit_status.h"
#include "platform/os/program_end.h"
#include "platform/os/visible_text.h"
#include "platform/text/translation.h"

namespace seitwerk {

namespace {

using ipp::Group;
using ipp::ValueTag;

// IPP's job states.
constexpr int kJobPending = 3, kJobHeld = 4, kJobProcessing = 5, kJobStopped = 6, kJobCanceled = 7, kJobAborted = 8,
              kJobCompleted = 9;

// client-error-attributes-or-values-not-supported
constexpr std::uint16_t kAttributesNotSupported = 0x040B;

// An attribute's values as a request names them: keywords and names as they are,
// integers and enums as numbers.
std::string valuesText(const ipp::Attribute& attribute) {
  std::string text;
  for (const ipp::Value& value : attribute.values) {
    if (!text.empty()) text += ",";
    if ((value.tag == ValueTag::Integer || value.tag == ValueTag::Enum) && value.octets.size() == 4) {
      std::uint32_t number = 0;
      for (const char octet : value.octets) number = number << 8 | static_cast<std::uint8_t>(octet);
      text += std::to_string(static_cast<std::int32_t>(number));
    } else {
      text += visibleName(value.octets);
    }
  }
  return text;
}

// "sides=two-sided-short-edge" for each attribute of the group, or of the request's job
// attributes where the answer names none.
std::string refusedAttributes(const ipp::Message& answer, const ipp::Message& request) {
  std::string text;
  for (const auto& [message, group] : {std::pair{&answer, Group::Unsupported}, std::pair{&request, Group::Job}}) {
    for (const ipp::Attribute& attribute : message->attributes())
      if (attribute.group == group)
        text += (text.empty() ? "" : ", ") + attribute.name + "=" + valuesText(attribute);
    if (!text.empty()) break;
  }
  return text;
}

std::string sidesKeyword(JobSides sides) {
  switch (sides) {
    case JobSides::TwoSidedShortEdge: return "two-sided-short-edge";
    case JobSides::TwoSidedLongEdge: return "two-sided-long-edge";
    case JobSides::OneSided: break;
  }
  return "one-sided";
}

// The scheduler counts a document's size in KiB, rounded up.
int kiloOctetsOf(std::size_t bytes) { return static_cast<int>((bytes + 1023) / 1024); }

}  // namespace

CupsJobSubmission::CupsJobSubmission(CupsQueueClient& client, Drawing drawing)
    : client_(client), drawing_(std::move(drawing)) {}

void CupsJobSubmission::add(CupsJob job) { unsent_.push_back(std::move(job)); }

void CupsJobSubmission::abandon() {
  unsent_.clear();
  halfSubmitted_.queued = false;
  settleHalfSubmitted();
}

std::optional<JobLanguage> CupsJobSubmission::sentLanguage() const { return sentLanguage_; }

bool CupsJobSubmission::lastJobFailed() {
  if (lastJobId_ == 0) return false;
  ipp::Message asked = client_.question(ipp::operation::GetJobAttributes);
  asked.addInteger(Group::Operation, ValueTag::Integer, "job-id", lastJobId_);
  asked.addString(Group::Operation, ValueTag::Keyword, "requested-attributes", "job-state");
  const std::optional<ipp::Message> answer = client_.request(asked);
  if (!answer) return false;  // asked again once the scheduler answers
  const int state = answer->integer("job-state", ValueTag::Enum).value_or(0);
  if (state == kJobPending || state == kJobHeld || state == kJobProcessing) return false;  // still on its way
  lastJobId_ = 0;
  return state == kJobAborted || state == kJobStopped;
}

bool CupsJobSubmission::deliver() {
  jobFault_.clear();
  if (!settleHalfSubmitted()) return false;
  while (!unsent_.empty()) {
    bool through = false;
    try {
      through = submit(unsent_.front());
    } catch (const ProgramEnd&) {
      unsent_.pop_front();  // refused: it is not offered again
      throw;
    }
    if (!through) {
      // Its document may have arrived although the answer did not: the scheduler tells.
      const std::size_t before = unsent_.size();
      if (!settleHalfSubmitted() || unsent_.size() == before) return false;
      continue;
    }
    unsent_.pop_front();
  }
  return true;
}

bool CupsJobSubmission::draw(CupsJob& job) {
  JobSpool document;
  bool drawn = false;
  {
    const auto renderer = drawing_.rendering().renderer(drawing_.paper, [&](std::string_view bytes) {
      document.append(bytes);  // kept in memory while the disk is full
    });
    job.sides.readInto({[&](const CellGrid& side) { renderer->drawSide(side); },
                        [&](const std::vector<std::u32string>& lines) { renderer->drawPrintoutPage(lines); }});
    drawn = renderer->finish();
  }
  job.bytes = drawn ? std::move(document) : JobSpool();
  job.sides = SideSpool();
  job.content = CupsJob::Content::Pdf;
  job.preamble.clear();
  return drawn;
}

// The job is created, then its bytes are streamed to the scheduler piece by piece. When
// that fails, the scheduler is asked for the job (settleHalfSubmitted): one whose bytes
// did not all arrive is cancelled, so that no half of it is printed, and offered again
// whole; one that arrived although its answer did not is printed as it is.
bool CupsJobSubmission::submit(CupsJob& job) {
  if (job.content == CupsJob::Content::Undecided) {
    const std::optional<CupsJobFormat> format = drawing_.chooseFormat();
    if (!format) return false;
    if (*format == CupsJobFormat::Pcl) {
      job.content = CupsJob::Content::Pcl;
      job.sides = SideSpool();
    }
    if (*format == CupsJobFormat::Pdf && !draw(job)) return true;  // no page: nothing to print
  }
  const bool pdf = job.content == CupsJob::Content::Pdf;
  const std::string resource = client_.resource();
  ipp::Message create = client_.question(ipp::operation::CreateJob);
  create.addString(Group::Operation, ValueTag::Name, "job-name", job.title);
  create.addString(Group::Job, ValueTag::Keyword, "sides", sidesKeyword(job.request.sides));
  if (job.request.copies > 1) {
    // Each copy whole, one after the other, as the sheets of one copy lie together.
    create.addInteger(Group::Job, ValueTag::Integer, "copies", job.request.copies);
    create.addString(Group::Job, ValueTag::Keyword, "multiple-document-handling",
                     "separate-documents-collated-copies");
  }
  if (pdf) {
    // A PDF job asks for its pages as they are drawn: landscape sides (a printout's pages,
    // and the sides of one page, upright), unscaled, on the paper.
    create.addInteger(Group::Job, ValueTag::Enum, "orientation-requested",
                      job.printout || job.request.upright ? 3 : 4);
    create.addString(Group::Job, ValueTag::Keyword, "print-scaling", "none");
    create.addString(Group::Job, ValueTag::Keyword, "media",
                     drawing_.paper == PaperSize::A4 ? "iso_a4_210x297mm" : "na_letter_8.5x11in");
  }
  const std::optional<ipp::Message> answer = client_.request(create, resource);
  // A queue that does not take what the job asks for would refuse it however often it came.
  if (answer && answer->code() == kAttributesNotSupported)
    throw ProgramEnd(kRefusedSettingStatus, tr("seitwerk: die Warteschlange \"") + visibleName(client_.queue()) +
                                                tr("\" lehnt den Auftrag ab, denn sie unterstützt ") +
                                                refusedAttributes(*answer, create) +
                                                tr(" nicht; er wird nicht gedruckt.\n"));
  const std::optional<ipp::Message> created = CupsQueueClient::successful(answer);
  const int jobId = created ? created->integer("job-id", ValueTag::Integer).value_or(0) : 0;
  if (jobId <= 0) {
    client_.transport().close();
    return false;
  }
  const JobLanguage language = pdf ? JobLanguage::Pdf : JobLanguage::Pcl;
  halfSubmitted_ = {jobId, {}, true, job.preamble.size() + job.bytes.size(), language};
  // Known by its uuid too, in case a scheduler that lost its jobs gives the id to another.
  const std::optional<JobAtScheduler> known = askJob(jobId);
  if (!known) return false;
  halfSubmitted_.uuid = known->uuid;

  ipp::Message send = client_.question(ipp::operation::SendDocument);
  send.addInteger(Group::Operation, ValueTag::Integer, "job-id", jobId);
  send.addString(Group::Operation, ValueTag::Name, "document-name", job.title);
  send.addString(Group::Operation, ValueTag::MimeMediaType, "document-format", pdf ? kPdfFormat : kRawFormat);
  send.addBoolean(Group::Operation, "last-document", true);
  const ipp::Transport::Document document = [&](const ipp::Transport::Write& write) {
    return (job.preamble.empty() || write(job.preamble)) && job.bytes.forEachChunk(write);
  };
  // The answer itself tells whether the document arrived.
  if (!CupsQueueClient::successful(client_.request(send, resource, &document))) {
    client_.transport().close();
    return false;
  }
  halfSubmitted_ = {};
  lastJobId_ = jobId;
  sentLanguage_ = language;
  return true;
}

std::optional<CupsJobSubmission::JobAtScheduler> CupsJobSubmission::askJob(int jobId) {
  ipp::Message asked = client_.question(ipp::operation::GetJobAttributes);
  asked.addInteger(Group::Operation, ValueTag::Integer, "job-id", jobId);
  asked.addStrings(Group::Operation, ValueTag::Keyword, "requested-attributes",
                   {"job-uuid", "number-of-documents", "job-state", "job-k-octets"});
  const std::optional<ipp::Message> answer = client_.request(asked);
  if (!answer) return std::nullopt;
  JobAtScheduler job;
  job.found = answer->succeeded();
  if (!job.found && answer->code() != ipp::status::NotFound) return std::nullopt;  // no clear answer
  if (job.found) {
    job.uuid = answer->string("job-uuid", ValueTag::Uri);
    job.documents = answer->integer("number-of-documents", ValueTag::Integer).value_or(0);
    job.state = answer->integer("job-state", ValueTag::Enum).value_or(0);
    job.kiloOctets = answer->integer("job-k-octets", ValueTag::Integer);
  }
  return job;
}

std::string CupsJobSubmission::doubtAbout(const JobAtScheduler& job, Fate fate) const {
  const std::string sent = std::to_string(kiloOctetsOf(halfSubmitted_.documentSize)) + " KiB";
  const bool reports = fate != Fate::RefusesToCancel;
  const char* what = fate == Fate::ReportsPrinted   ? tr("meldet ihn gedruckt")
                     : fate == Fate::ReportsAborted ? tr("meldet ihn abgebrochen")
                                                    : tr("lässt ihn nicht abbrechen");
  const std::string size =
      !job.kiloOctets
          ? std::string(reports ? tr(", ohne seine Größe zu nennen") : tr(" und nennt seine Größe nicht"))
          : (reports ? tr(", mit ") : tr(" und hält ")) + std::to_string(*job.kiloOctets) + tr(" von ") + sent;
  return tr("Der Auftrag ") + std::to_string(halfSubmitted_.jobId) + tr(" an \"") + visibleName(client_.queue()) +
         tr("\" ist vielleicht nicht ganz gedruckt:\nder CUPS-Dienst ") + what + size +
         tr(".\nEr wird nicht noch einmal gesendet; bitte den Ausdruck prüfen.");
}

void CupsJobSubmission::takeHalfSubmitted(std::string doubt) {
  if (halfSubmitted_.queued) unsent_.pop_front();
  lastJobId_ = doubt.empty() ? halfSubmitted_.jobId : 0;
  sentLanguage_ = halfSubmitted_.language;
  if (doubt_.empty()) doubt_ = std::move(doubt);
  halfSubmitted_ = {};
}

bool CupsJobSubmission::settleHalfSubmitted() {
  if (halfSubmitted_.jobId == 0) return true;
  const std::optional<JobAtScheduler> job = askJob(halfSubmitted_.jobId);
  if (!job) return false;  // settled once the scheduler answers
  // Without a known uuid its document was never sent, so a job with one is another's.
  const bool ours = job->found &&
                    (halfSubmitted_.uuid.empty() ? job->documents == 0 : job->uuid == halfSubmitted_.uuid);
  // Not held by the scheduler, or cancelled already: it prints nothing, and goes again.
  if (!ours || job->state == kJobCanceled) {
    halfSubmitted_ = {};
    return true;
  }
  // The scheduler holds it whole when it says so; job-k-octets is optional, and a job
  // without it is not known to be whole.
  const bool whole = job->documents > 0 && job->kiloOctets == kiloOctetsOf(halfSubmitted_.documentSize);
  // A completed job has printed: it never goes again, whatever its size.
  if (job->state == kJobCompleted) {
    takeHalfSubmitted(whole ? "" : doubtAbout(*job, Fate::ReportsPrinted));
    return true;
  }
  // A queue may hold every job by its policy, so a held job counts as taken when the
  // scheduler holds its whole size; one that restarted after a crash holds less of it.
  if (whole) {
    takeHalfSubmitted("");
    return true;
  }
  if (job->state == kJobAborted) {
    takeHalfSubmitted(doubtAbout(*job, Fate::ReportsAborted));
    return true;
  }
  // Made without its document, or not known to hold all of it: cancelled, so that the
  // job is offered again whole. Only a cancel the scheduler confirms lets it go again:
  // any other may leave a half or a whole copy to print.
  ipp::Message cancel = client_.question(ipp::operation::CancelJob);
  cancel.addInteger(Group::Operation, ValueTag::Integer, "job-id", halfSubmitted_.jobId);
  const std::optional<ipp::Message> answer = client_.request(cancel, "/jobs/");
  const std::uint16_t code = answer ? answer->code() : 0xFFFF;
  if (code == ipp::status::Ok) {
    halfSubmitted_ = {};
    return true;
  }
  if (answer && (code == ipp::status::NotPossible || code == ipp::status::NotFound)) {
    takeHalfSubmitted(doubtAbout(*job, Fate::RefusesToCancel));
    return true;
  }
  // Sent again it might print twice: the operator is told, and it is asked again.
  if (answer)
    jobFault_ = tr("der CUPS-Dienst hält den Auftrag ") + std::to_string(halfSubmitted_.jobId) +
                tr(" unvollständig und lässt ihn nicht abbrechen");
  client_.transport().close();
  return false;
}

}  // namespace seitwerk
