/*
 * Tests HubApi, which lists a repository's files page by page at a fixed commit and downloads the
 * files matching glob patterns into a folder under base/models. It resumes, retries or refuses
 * transfers according to what the server and the local files say. Each HubApiTest runs a
 * HubTestServer holding five files and gets clients from HubFixture; faults set on the server
 * (cuts, stalls, status codes, raw listings, redirects) drive the error and retry paths. RetryLog
 * captures retry notices and expectHubError hands back the thrown HubError for inspection. The
 * free functions parseTreeListing, parseRevisionCommit, nextPageLink and isSafeRepoPath, and the
 * settings read from the environment, are tested on their own at the end.
 */
#include "engine/core/FoundationExtensions.h"
#include "engine/hub/HubApi.h"
#include "hub/HubTestFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>

namespace parlet::testing {
namespace {

using ::testing::HasSubstr;
using vendra::testing::HubTestServer;
using Fault = HubTestServer::FileFault;
using vendra::testing::ScopedEnvironment;

// The repository every test uses; repoFolder places its files at base/models/owner/models.
constexpr const char* repo = "owner/models";

// Runs `action` and hands back the HubError it throws; fails the test when it throws none.
template <class Action>
HubError expectHubError(Action&& action) {
    try {
        action();
    } catch (const HubError& error) {
        return error;
    }
    // After recording the failure it still returns an error, so the caller's further checks on
    // kind or message can run.
    ADD_FAILURE() << "no HubError thrown";
    return HubError(HubError::Kind::network, "none");
}

class HubApiTest : public HubFixture {
protected:
    // Five files of 2, 5000, 3000, 1 and 0 bytes in three folders: the empty y.txt covers
    // zero-byte downloads and nested/b.bin a path two folders deep.
    HubApiTest() {
        server.addFile(repo, "config.json", "{}");
        server.addFile(repo, "m1/a.bin", testContent(5000, 1));
        server.addFile(repo, "m1/nested/b.bin", testContent(3000, 2));
        server.addFile(repo, "m2/x.txt", "x");
        server.addFile(repo, "m2/y.txt", "");
    }

    fs::path repoFolder() const { return base / "models" / repo; }
};

// Reduces each RepoFile to path and size, so listings compare with a plain vector whatever their
// checksum fields hold.
std::vector<std::pair<std::string, int64_t>> pathsAndSizes(const std::vector<RepoFile>& files) {
    std::vector<std::pair<std::string, int64_t>> pairs;
    for (const RepoFile& file : files) {
        pairs.emplace_back(file.path, file.size);
    }
    return pairs;
}

// What a client's retry observer heard.
struct RetryLog {
    std::vector<HubRetryNotice> notices;
    // The lambda captures this, so the RetryLog must outlive every client it is given to; each
    // test keeps it on the stack beside that client.
    HubRetryObserver observer() {
        return [this](const HubRetryNotice& notice) { notices.push_back(notice); };
    }
};

TEST_F(HubApiTest, ListingFollowsEveryPage) {
    server.setPageSize(2);
    const std::vector<std::pair<std::string, int64_t>> expected = {{"config.json", 2},
                                                                   {"m1/a.bin", 5000},
                                                                   {"m1/nested/b.bin", 3000},
                                                                   {"m2/x.txt", 1},
                                                                   {"m2/y.txt", 0}};
    const std::vector<RepoFile> files = client().listFiles(repo);
    EXPECT_EQ(pathsAndSizes(files), expected);
    // Eight entries (three of them folders) on pages of two.
    EXPECT_EQ(server.requests().size(), 4u);
    // Large files state the SHA-256 of their content, every file its git blob id.
    EXPECT_EQ(files[1].sha256.size(), 64u);
    EXPECT_TRUE(files[0].sha256.empty());
    EXPECT_EQ(files[0].blobId.size(), 40u);

    EXPECT_EQ(client().getFilenames(repo, {"m1/*", "*.txt"}),
              (std::vector<std::string>{"m1/a.bin", "m1/nested/b.bin", "m2/x.txt", "m2/y.txt"}));
    // A pattern that matches nothing gives an empty list, not an error.
    EXPECT_TRUE(client().getFilenames(repo, {"nothing*"}).empty());
}

TEST_F(HubApiTest, SnapshotFetchesMatchingFilesOnceWithRisingProgress) {
    std::vector<double> fractions;
    auto record = [&](const korvan::Progress& progress) {
        fractions.push_back(progress.fractionCompleted());
    };
    // Only the m1 files are written, and no .incomplete part is left behind once the download
    // finishes.
    fs::path folder = client().snapshot(repo, {"m1/*"}, record);

    EXPECT_EQ(folder, repoFolder());
    EXPECT_EQ(readFile(folder / "m1/a.bin"), testContent(5000, 1));
    EXPECT_EQ(readFile(folder / "m1/nested/b.bin"), testContent(3000, 2));
    EXPECT_FALSE(fs::exists(folder / "m2"));
    EXPECT_FALSE(fs::exists(folder / "config.json"));
    EXPECT_FALSE(fs::exists(folder / "m1/a.bin.incomplete"));
    // Progress starts at exactly 0.0, ends at exactly 1.0 and never falls in between.
    ASSERT_GE(fractions.size(), 2u);
    EXPECT_EQ(fractions.front(), 0.0);
    EXPECT_EQ(fractions.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));

    server.clearRequests();
    fractions.clear();
    // Files already on disk with the listed size are skipped. Of the 8003 listed bytes
    // (2+5000+3000+1+0), only config.json, x.txt and y.txt are fetched, 2+1+0 = 3 bytes.
    HubDownloadReport again = client().downloadFiles(repo, client().listFiles(repo), folder);
    EXPECT_TRUE(server.fileRequests("m1/a.bin").empty());
    EXPECT_EQ(again.fetchedFiles,
              (std::vector<std::string>{"config.json", "m2/x.txt", "m2/y.txt"}));
    EXPECT_EQ(again.bytesFetched, 3);
    EXPECT_EQ(again.totalBytes, 8003);
    EXPECT_EQ(readFile(folder / "m2/y.txt"), "");

    server.clearRequests();
    // With every file present, no file is requested, yet progress still ends at 1.0.
    client().snapshot(repo, {"*"}, record);
    EXPECT_TRUE(server.fileRequests("").empty());
    EXPECT_EQ(fractions.back(), 1.0);
}

TEST_F(HubApiTest, AFileWithAnotherSizeIsFetchedAgain) {
    // A local copy of the wrong size ("stale" is 5 bytes, the listing says 5000) is not trusted
    // and is replaced by the server's content.
    fs::create_directories(repoFolder() / "m1");
    std::ofstream(repoFolder() / "m1/a.bin") << "stale";
    client().snapshot(repo, {"m1/a.bin"});
    EXPECT_EQ(readFile(repoFolder() / "m1/a.bin"), testContent(5000, 1));
}

TEST_F(HubApiTest, ATransferCutShortIsResumedWithinTheRunAndInTheNext) {
    const std::string content = testContent(100000, 7);
    server.addFile(repo, "big/weights.bin", content);
    // The If-Range value the resumption must send is the file's stated sha256 in quotes.
    const std::string tag = "\"" + client().listFiles(repo)[5].sha256 + "\"";
    // Cut once: the same run resumes where the transfer broke off, naming the part's tag.
    server.setFileFault(repo, "big/weights.bin", Fault::cutAt(30000).forRequests(1));
    HubApi once = client();
    RetryLog log;
    once.setRetryObserver(log.observer());
    once.snapshot(repo, {"big/*"});
    EXPECT_EQ(readFile(repoFolder() / "big/weights.bin"), content);
    std::vector<HubTestServer::Request> requests = server.fileRequests("big/weights.bin");
    ASSERT_EQ(requests.size(), 2u);
    // The retry asks for the rest from byte 30000 and names the tag, so under HTTP If-Range a
    // server whose file changed answers with the whole file instead of a mismatched tail.
    EXPECT_EQ(requests[1].header("range"), "bytes=30000-");
    EXPECT_EQ(requests[1].header("if-range"), tag);
    ASSERT_EQ(log.notices.size(), 1u);
    EXPECT_EQ(log.notices[0].subject, "big/weights.bin");
    // Attempts count from 1, so the first retry is attempt 2; the notice states both byte counts
    // of the cut.
    EXPECT_EQ(log.notices[0].attempt, 2);
    EXPECT_THAT(log.notices[0].reason, HasSubstr("broke off after 30000 of 100000 bytes"));

    // Cut on every attempt: the run ends, keeping the part and its tag for the next one.
    fs::remove_all(base / "models");
    // Without forRequests every attempt is cut, so the run gives up with a network error.
    server.setFileFault(repo, "big/weights.bin", Fault::cutAt(10000));
    HubError error = expectHubError([&] { client().snapshot(repo, {"big/*"}); });
    EXPECT_EQ(error.kind(), HubError::Kind::network) << error.what();
    EXPECT_THAT(error.what(), HasSubstr("50000 bytes received are kept"));
    // The part file survives the failure holding the 50000 bytes the message reports, ready for
    // the next run.
    EXPECT_EQ(fs::file_size(repoFolder() / "big/weights.bin.incomplete"), 50000u);

    server.clearFaults();
    server.clearRequests();
    // downloadFiles on the listed entry resumes the kept part: one request from byte 50000, and
    // bytesFetched counts only the 50000 new bytes. On success both the part and its .etag
    // companion are removed.
    HubDownloadReport report =
        client().downloadFiles(repo, {client().listFiles(repo)[5]}, repoFolder());
    EXPECT_EQ(report.bytesFetched, 50000);
    ASSERT_EQ(server.fileRequests("big/weights.bin").size(), 1u);
    EXPECT_EQ(server.fileRequests("big/weights.bin")[0].header("range"), "bytes=50000-");
    EXPECT_EQ(readFile(repoFolder() / "big/weights.bin"), content);
    EXPECT_FALSE(fs::exists(repoFolder() / "big/weights.bin.incomplete"));
    EXPECT_FALSE(fs::exists(repoFolder() / "big/weights.bin.incomplete.etag"));
}

TEST_F(HubApiTest, AResumedPartThatWasDamagedIsFetchedWholeAgain) {
    const std::string content = testContent(200000, 8);
    server.addFile(repo, "big/weights.bin", content);
    // Cut on every request, so the run fails and keeps a 100000-byte part of the 200000-byte file.
    server.setFileFault(repo, "big/weights.bin", Fault::cutAt(20000));
    expectHubError([&] { client().snapshot(repo, {"big/*"}); });
    // 64 KiB of zeros in the middle of the part kept for the next run.
    const fs::path part = repoFolder() / "big/weights.bin.incomplete";
    ASSERT_EQ(fs::file_size(part), 100000u);
    {
        std::fstream file(part, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(20000);
        file.write(std::string(65536, '\0').data(), 65536);
    }
    server.clearFaults();
    server.clearRequests();
    HubApi api = client();
    RetryLog log;
    api.setRetryObserver(log.observer());
    api.snapshot(repo, {"big/*"});
    EXPECT_EQ(readFile(repoFolder() / "big/weights.bin"), content);
    const auto requests = server.fileRequests("big/weights.bin");
    ASSERT_EQ(requests.size(), 2u);
    // The first request resumes at 100000. The joined file fails its checksum, which yields one
    // retry notice, and the second request carries no Range header because the damaged part is
    // dropped.
    EXPECT_EQ(requests[0].header("range"), "bytes=100000-");
    EXPECT_EQ(requests[1].header("range"), "") << "the damaged part is not resumed again";
    ASSERT_EQ(log.notices.size(), 1u);
    EXPECT_THAT(log.notices[0].reason, HasSubstr("did not match its checksum"));
}

TEST_F(HubApiTest, AFileThatChangedOnTheServerIsFetchedWholeNotSpliced) {
    server.addFile(repo, "big/weights.bin", testContent(200000, 8));
    server.setFileFault(repo, "big/weights.bin", Fault::cutAt(20000));
    expectHubError([&] { client().snapshot(repo, {"big/*"}); });
    // As in the previous test, the failed run keeps a 100000-byte part of the old content.
    ASSERT_EQ(fs::file_size(repoFolder() / "big/weights.bin.incomplete"), 100000u);

    // A new commit replaces the file before the next run.
    const std::string changed = testContent(200000, 9);
    server.addFile(repo, "big/weights.bin", changed);
    server.clearFaults();
    server.clearRequests();
    // The resumption still asks from 100000 with the old tag in If-Range. The tag no longer
    // matches, so one request brings the whole new file and nothing is joined onto the stale part.
    client().snapshot(repo, {"big/*"});
    EXPECT_EQ(readFile(repoFolder() / "big/weights.bin"), changed);
    const auto requests = server.fileRequests("big/weights.bin");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("range"), "bytes=100000-");
    EXPECT_NE(requests[0].header("if-range"), "") << "the resumption names the old file's tag";
    EXPECT_NE(requests[0].target.find("/resolve/" + server.commit(repo) + "/"), std::string::npos)
        << requests[0].target << ": fetched at the commit the listing was taken at";
}

TEST_F(HubApiTest, AFileUnlikeItsStatedChecksumIsDeletedAndSaysSo) {
    const std::string content = testContent(4000, 5);
    server.addFile(repo, "big/weights.bin", content);
    // The listing states a sha256 unlike the content's, so the finished download fails its check:
    // the error is checksumMismatch, names the file, and neither the file nor its part is kept.
    server.setRawListing(repo, R"([{"type":"file","path":"big/weights.bin","size":4000,)"
                               R"("lfs":{"oid":")" +
                                   std::string(64, 'a') + R"(","size":4000}}])");
    HubError error = expectHubError([&] { client().snapshot(repo, {"big/*"}); });
    EXPECT_EQ(error.kind(), HubError::Kind::checksumMismatch) << error.what();
    EXPECT_THAT(error.what(), HasSubstr("big/weights.bin"));
    EXPECT_THAT(error.what(), HasSubstr("the file was deleted"));
    EXPECT_FALSE(fs::exists(repoFolder() / "big/weights.bin"));
    EXPECT_FALSE(fs::exists(repoFolder() / "big/weights.bin.incomplete"));
}

TEST_F(HubApiTest, TransientAnswersAreTriedAgainAfterTheWaitTheServerAsks) {
    // The listing's first request gets 429 and the file's first request gets 503 with a one-second
    // wait. Each is retried once, giving two notices in the order they happened, the second
    // carrying the wait the server asked for.
    server.setListingFault(Fault::withStatus(429).forRequests(1));
    server.setFileFault(repo, "m1/a.bin", Fault::withStatus(503).askingToWait(1).forRequests(1));
    HubApi api = client();
    RetryLog log;
    api.setRetryObserver(log.observer());
    api.snapshot(repo, {"m1/a.bin"});
    EXPECT_EQ(readFile(repoFolder() / "m1/a.bin"), testContent(5000, 1));
    ASSERT_EQ(log.notices.size(), 2u);
    EXPECT_EQ(log.notices[0].subject, "the file listing of owner/models");
    EXPECT_EQ(log.notices[0].reason, "HTTP 429 (Too Many Requests)");
    EXPECT_EQ(log.notices[1].subject, "m1/a.bin");
    EXPECT_EQ(log.notices[1].reason, "HTTP 503 (Service Unavailable)");
    EXPECT_EQ(log.notices[1].wait, std::chrono::seconds(1));

    // A wait longer than a minute ends the run at once, saying so.
    fs::remove_all(base / "models");
    // A 3600-second wait is beyond what the client will wait, so it does not retry. m1/a.bin has
    // been requested three times in all: twice by the first run (the 503 and its retry) and once
    // by this run.
    server.setFileFault(repo, "m1/a.bin", Fault::withStatus(503).askingToWait(3600));
    HubError error = expectHubError([&] { client().snapshot(repo, {"m1/a.bin"}); });
    EXPECT_EQ(error.httpStatus(), 503);
    EXPECT_THAT(error.what(), HasSubstr("asks to wait 3600 s"));
    EXPECT_EQ(server.fileRequests("m1/a.bin").size(), 3u) << "one more request, no retry";
}

TEST_F(HubApiTest, AStallEndsTheAttemptAtTheConfiguredTimeAndARefusedTokenIsToldAsSuch) {
    // The file stalls after 100 bytes; the attempt ends after the fixture's low-speed time,
    // reported as 1 s, as a network error.
    server.setFileFault(repo, "m1/a.bin", Fault::stallAt(100));
    HubError stalled = expectHubError([&] { client().snapshot(repo, {"m1/a.bin"}); });
    EXPECT_EQ(stalled.kind(), HubError::Kind::network);
    EXPECT_THAT(stalled.what(), HasSubstr("no data arrived for 1 s"));

    // On a 401, tokenSent is true when the client had a token and false when it had none.
    server.setFileFault(repo, "m1/a.bin", Fault::withStatus(401));
    EXPECT_TRUE(
        expectHubError([&] { client("hf_refused").snapshot(repo, {"m1/a.bin"}); }).tokenSent());
    EXPECT_FALSE(expectHubError([&] { client().snapshot(repo, {"m1/a.bin"}); }).tokenSent());
}

TEST_F(HubApiTest, AServerIgnoringTheRangeGivesTheWholeFile) {
    std::string content = testContent(20000, 3);
    server.addFile(repo, "big/weights.bin", content);
    // A 500-byte part sits beside the file, so the client asks for a range. The server's
    // whole-file answer must replace the part rather than be appended, and bytesFetched then
    // counts all 20000 bytes.
    fs::create_directories(repoFolder() / "big");
    std::ofstream(repoFolder() / "big/weights.bin.incomplete") << content.substr(0, 500);
    server.setFileFault(repo, "big/weights.bin", Fault::ignoringRanges());

    // The entry is built from path and size only, with no checksums.
    HubDownloadReport report =
        client().downloadFiles(repo, {{"big/weights.bin", 20000}}, repoFolder());
    EXPECT_EQ(report.bytesFetched, 20000);
    EXPECT_EQ(readFile(repoFolder() / "big/weights.bin"), content);
}

TEST_F(HubApiTest, APartLongerThanTheFileStartsAfresh) {
    fs::create_directories(repoFolder() / "m1");
    // A 6000-byte part is longer than the 5000-byte file and so cannot be its prefix; the client
    // discards it and sends no Range header.
    std::ofstream(repoFolder() / "m1/a.bin.incomplete") << testContent(6000, 9);
    client().snapshot(repo, {"m1/a.bin"});
    EXPECT_EQ(readFile(repoFolder() / "m1/a.bin"), testContent(5000, 1));
    EXPECT_TRUE(server.fileRequests("m1/a.bin")[0].header("range").empty());
}

TEST_F(HubApiTest, FaultsGiveClearErrors) {
    // Each case is named for SCOPED_TRACE, sets a fault on its own server, and states the expected
    // HubError kind, HTTP status (0 when there is none) and a piece of the message.
    struct Case {
        const char* name;
        std::function<void(HubTestServer&)> arrange;
        HubError::Kind kind;
        long status;
        const char* text;
    };
    const Case cases[] = {
        {"file not found",
         [](HubTestServer& s) { s.setFileFault(repo, "m1/a.bin", Fault::withStatus(404)); },
         HubError::Kind::httpStatus, 404, "HTTP 404 (Not Found)"},
        {"file server error",
         [](HubTestServer& s) { s.setFileFault(repo, "m1/a.bin", Fault::withStatus(500)); },
         HubError::Kind::httpStatus, 500, "HTTP 500 (Internal Server Error)"},
        {"listing server error",
         [](HubTestServer& s) { s.setListingFault(Fault::withStatus(500)); },
         HubError::Kind::httpStatus, 500, "Listing the files of owner/models failed"},
        {"stalled file",
         [](HubTestServer& s) { s.setFileFault(repo, "m1/a.bin", Fault::stallAt(100)); },
         HubError::Kind::network, 0, "500 bytes received are kept"},
        {"stalled listing", [](HubTestServer& s) { s.setListingFault(Fault::stallAt(5)); },
         HubError::Kind::network, 0, "Could not list the files of owner/models"},
        {"server down", nullptr, HubError::Kind::network, 0,
         "Could not read the revision main of owner/models"},
        {"malformed listing",
         [](HubTestServer& s) { s.setRawListing(repo, "[{\"type\": \"file\""); },
         HubError::Kind::invalidResponse, 0, "not JSON"},
        {"next page elsewhere",
         [](HubTestServer& s) {
             // Pages of one entry force the client to follow the next link, which here points to
             // another host and is refused.
             s.setPageSize(1);
             s.setNextLinkOverride("http://192.0.2.1/api/models/owner/models/tree/main");
         },
         HubError::Kind::invalidResponse, 0, "Refusing the next page"},
        {"paging in a circle",
         [](HubTestServer& s) {
             // The next link points back at the first page, which the client reports as a circle
             // instead of paging forever.
             s.setPageSize(1);
             s.setNextLinkOverride(s.endpoint() +
                                   "/api/models/owner/models/tree/main?recursive=true");
         },
         HubError::Kind::invalidResponse, 0, "in a circle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh server per case keeps faults from carrying over, and caseBase gives each case
        // its own cache folder.
        HubTestServer faulty;
        faulty.addFile(repo, "m1/a.bin", testContent(5000, 1));
        std::string endpoint = HubTestServer::unusedEndpoint();
        // Without an arrange step the client is pointed at an unused endpoint, so its first
        // request cannot connect.
        if (c.arrange) {
            c.arrange(faulty);
            endpoint = faulty.endpoint();
        }
        fs::path caseBase = base / c.name;
        // quickLimits keep the stall cases short.
        HubApi api(caseBase, std::nullopt, endpoint, false, quickLimits());
        HubError error = expectHubError([&] { api.snapshot(repo, {"m1/a.bin"}); });
        EXPECT_EQ(error.kind(), c.kind) << error.what();
        EXPECT_EQ(error.httpStatus(), c.status);
        EXPECT_THAT(error.what(), HasSubstr(c.text));
        // No failing case leaves a finished file behind.
        EXPECT_FALSE(fs::exists(caseBase / "models" / repo / "m1/a.bin"));
    }
}

TEST_F(HubApiTest, RefusesPathsThatLeaveTheCache) {
    // One listed path climbs out of the cache through "..". The whole snapshot is refused as
    // invalidPath before any file is requested, so the valid m/ok.txt is not fetched either.
    server.setRawListing(repo, R"([{"type":"file","path":"m/../../escape.txt","size":3},
                                   {"type":"file","path":"m/ok.txt","size":2}])");
    HubError error = expectHubError([&] { client().snapshot(repo, {"m/*"}); });
    EXPECT_EQ(error.kind(), HubError::Kind::invalidPath);
    EXPECT_THAT(error.what(), HasSubstr("m/../../escape.txt"));
    EXPECT_TRUE(server.fileRequests("").empty());
    EXPECT_FALSE(fs::exists(base / "models" / "escape.txt"));

    // Refused: empty, absolute, "." or ".." components, empty components from doubled or trailing
    // slashes, and an embedded NUL. Names that merely contain dots, like "..a", are accepted.
    for (const char* bad :
         {"", "/etc/passwd", "..", "a/../b", "./a", "a/./b", "a//b", "a/", "a/.."}) {
        EXPECT_FALSE(isSafeRepoPath(bad)) << bad;
    }
    EXPECT_FALSE(isSafeRepoPath(std::string_view("a\0b", 3)));
    for (const char* good : {"a", "a/b.json", "..a/b..", "a/.hidden", "x.mlmodelc/model.bin"}) {
        EXPECT_TRUE(isSafeRepoPath(good)) << good;
    }
    // Repository ids must be exactly owner/name; extra or missing parts, dot components, a space
    // and a name starting with '-' are all refused as invalidPath by localRepoLocation.
    for (const char* badRepo :
         {"owner", "owner/", "/name", "a/b/c", "../x", "a/..", "a/.b", "a b/c", "a/-b"}) {
        EXPECT_EQ(expectHubError([&] { client().localRepoLocation(badRepo); }).kind(),
                  HubError::Kind::invalidPath)
            << badRepo;
    }
}

TEST_F(HubApiTest, SendsTheTokenAsBearerToTheEndpointOnly) {
    // Every request to the endpoint carries the explicit token as a Bearer header.
    client("hf_given").snapshot(repo, {"m1/a.bin"});
    for (const HubTestServer::Request& request : server.requests()) {
        EXPECT_EQ(request.header("authorization"), "Bearer hf_given") << request.target;
    }

    fs::remove_all(base / "models");
    server.clearRequests();
    {
        // With no token passed, HF_TOKEN supplies one. Its scope ends before the next run, which
        // then sends no authorization header; each run makes three requests and the third is
        // checked.
        ScopedEnvironment token("HF_TOKEN", "hf_environment");
        client().snapshot(repo, {"m1/a.bin"});
    }
    ASSERT_EQ(server.requests().size(), 3u);
    EXPECT_EQ(server.requests()[2].header("authorization"), "Bearer hf_environment");

    fs::remove_all(base / "models");
    server.clearRequests();
    client().snapshot(repo, {"m1/a.bin"});
    EXPECT_EQ(server.requests()[2].header("authorization"), "");

    // A redirect to another host (a file store) does not take the token along.
    fs::remove_all(base / "models");
    server.clearRequests();
    // File requests are redirected to a /cdn/ path on another host name. The first file request
    // carries the token, the redirected one does not, and the content still arrives.
    server.redirectFilesTo("localhost");
    client("hf_given").snapshot(repo, {"m1/a.bin"});
    std::vector<HubTestServer::Request> fetched = server.fileRequests("m1/a.bin");
    ASSERT_EQ(fetched.size(), 2u);
    EXPECT_EQ(fetched[0].header("authorization"), "Bearer hf_given");
    EXPECT_EQ(fetched[1].target.rfind("/cdn/", 0), 0u);
    EXPECT_EQ(fetched[1].header("authorization"), "");
    EXPECT_EQ(readFile(repoFolder() / "m1/a.bin"), testContent(5000, 1));
}

TEST_F(HubApiTest, UsesACompleteFolderWithoutNetwork) {
    client().snapshot(repo, {"m1/*"});
    // Same cache base as the fixture's client but an endpoint nothing listens on, so only what the
    // first run recorded and wrote to disk is available.
    HubApi offline(base, std::nullopt, HubTestServer::unusedEndpoint(), false, quickLimits());

    EXPECT_EQ(offline.getFilenames(repo, {"m1/*"}),
              (std::vector<std::string>{"m1/a.bin", "m1/nested/b.bin"}));
    std::vector<double> fractions;
    EXPECT_EQ(offline.snapshot(repo, {"m1/*"},
                               [&](const korvan::Progress& progress) {
                                   fractions.push_back(progress.fractionCompleted());
                               }),
              repoFolder());
    // A complete offline copy reports progress once, straight at 1.0.
    EXPECT_EQ(fractions, (std::vector<double>{1.0}));

    // Files never fetched, or one removed since, make the copy incomplete.
    HubError missing = expectHubError([&] { offline.snapshot(repo, {"m2/*"}); });
    // A missing file while offline is a network error naming the absent file.
    EXPECT_EQ(missing.kind(), HubError::Kind::network);
    EXPECT_THAT(missing.what(), HasSubstr("lacks m2/x.txt"));
    fs::remove(repoFolder() / "m1/nested/b.bin");
    EXPECT_THAT(expectHubError([&] { offline.snapshot(repo, {"m1/*"}); }).what(),
                HasSubstr("lacks m1/nested/b.bin"));

    // Errors other than a missing connection are not covered up by the recorded listing.
    server.setListingFault(Fault::withStatus(500));
    EXPECT_EQ(expectHubError([&] { client().getFilenames(repo, {"m1/*"}); }).kind(),
              HubError::Kind::httpStatus);
}

TEST_F(HubApiTest, AReadOnlyCacheFolderIsAFileSystemError) {
    fs::create_directories(base / "models");
    // Read and execute only, so the client cannot create the owner folder under models.
    fs::permissions(base / "models", fs::perms::owner_read | fs::perms::owner_exec |
                                         fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
    HubApi api = client();
    HubError error = expectHubError([&] {
        // Held only around the snapshot call, not around the folder setup above.
        UnprivilegedFileAccess unprivileged;
        api.snapshot(repo, {"m1/a.bin"});
    });
    EXPECT_EQ(error.kind(), HubError::Kind::fileSystem) << error.what();
    EXPECT_THAT(error.what(), HasSubstr("Cannot create " + (base / "models" / "owner").string()));
}

TEST_F(HubApiTest, CancellationEndsAStalledTransfer) {
    // The file stalls after 1000 bytes, and lowSpeedTime is 600 s, so only the cancel from the
    // other thread after 300 ms ends the transfer within the test. The part keeps the 1000 bytes
    // received.
    server.setFileFault(repo, "m1/a.bin", Fault::stallAt(1000));
    HubTransferLimits patient;
    patient.lowSpeedTime = std::chrono::seconds(600);
    korvan::CancellationToken cancellation;
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancellation.cancel();
    });
    EXPECT_THROW(
        client(std::nullopt, patient).snapshot(repo, {"m1/a.bin"}, {}, "main", cancellation),
        korvan::CancellationError);
    canceller.join();
    EXPECT_EQ(fs::file_size(repoFolder() / "m1/a.bin.incomplete"), 1000u);
}

TEST(HubApiSettingsTest, EndpointTokenBaseAndTimeoutFromTheEnvironment) {
    // XDG_DOCUMENTS_DIR decides where downloads go: downloadBase is that folder plus
    // "huggingface", with repositories under its models folder. The timeout and token variables
    // are cleared so the defaults show.
    ScopedEnvironment documents("XDG_DOCUMENTS_DIR", "/home/someone/Dokumenty");
    ScopedEnvironment timeout("HF_HUB_DOWNLOAD_TIMEOUT", std::nullopt);
    ScopedEnvironment token("HF_TOKEN", std::nullopt);
    {
        ScopedEnvironment endpoint("HF_ENDPOINT", std::nullopt);
        EXPECT_EQ(Constants::defaultRemoteEndpoint(), "https://huggingface.co");
        HubApi api;
        EXPECT_EQ(api.endpoint(), "https://huggingface.co");
        EXPECT_EQ(api.downloadBase(), fs::path("/home/someone/Dokumenty/huggingface"));
        EXPECT_EQ(api.localRepoLocation("korvaninc/parlet-coreml"),
                  fs::path("/home/someone/Dokumenty/huggingface/models/korvaninc/parlet-coreml"));
        EXPECT_FALSE(api.hasToken());
        // With HF_HUB_DOWNLOAD_TIMEOUT unset, the low-speed time is 30 s.
        EXPECT_EQ(HubTransferLimits::fromEnvironment().lowSpeedTime, std::chrono::seconds(30));
    }
    ScopedEnvironment endpoint("HF_ENDPOINT", "http://mirror.example:8080/");
    // A trailing slash is stripped from HF_ENDPOINT, and an endpoint passed to the constructor
    // wins over the variable.
    EXPECT_EQ(HubApi().endpoint(), "http://mirror.example:8080");
    EXPECT_EQ(HubApi(std::nullopt, std::nullopt, "https://other.example").endpoint(),
              "https://other.example");
    EXPECT_TRUE(HubApi(std::nullopt, "secret").hasToken());
    // An empty token counts as no token.
    EXPECT_FALSE(HubApi(std::nullopt, "").hasToken());
    // Whole numbers are taken as seconds and "2.5" becomes 3. Zero, negative, non-numeric or
    // suffixed values fall back to the 30-second default.
    for (auto [text, seconds] : {std::pair<const char*, int>{"5", 5},
                                 {"2.5", 3},
                                 {"0", 30},
                                 {"-4", 30},
                                 {"soon", 30},
                                 {"7s", 30}}) {
        ScopedEnvironment value("HF_HUB_DOWNLOAD_TIMEOUT", text);
        EXPECT_EQ(HubTransferLimits::fromEnvironment().lowSpeedTime, std::chrono::seconds(seconds))
            << text;
    }
}

TEST(TreeListingTest, ReadsFilesAndRefusesMalformedListings) {
    // Directories and submodules are skipped, and an LFS file's size is the lfs size,
    // 123456789012, not its pointer's 134.
    EXPECT_EQ(parseTreeListing(R"([
        {"type":"directory","oid":"1","size":0,"path":"m"},
        {"type":"file","oid":"2","size":12,"path":"m/config.json"},
        {"type":"file","oid":"3","size":134,"path":"m/w.bin",
         "lfs":{"oid":"sha","size":123456789012,"pointerSize":134}},
        {"type":"submodule","path":"ignored"}])"),
              (std::vector<RepoFile>{{"m/config.json", 12}, {"m/w.bin", 123456789012}}));
    EXPECT_TRUE(parseTreeListing("[]").empty());
    const std::string sha(64, 'A');
    const std::string blob(40, 'b');
    const RepoFile stated =
        parseTreeListing(R"([{"type":"file","size":9,"path":"w","oid":")" + blob +
                         R"(","lfs":{"oid":")" + sha + R"(","size":9}}])")[0];
    // The stated sha256 is lower-cased; the blob id is the entry's own oid.
    EXPECT_EQ(stated.sha256, std::string(64, 'a'));
    EXPECT_EQ(stated.blobId, blob);

    // Each is refused as invalidResponse, for one of these reasons: not a JSON array, or an entry
    // that is not an object; a missing type, path or size; a size that is negative, a string,
    // fractional or beyond int64; a non-string path; an lfs object whose size is null.
    for (const char* bad :
         {"", "{}", "nul", "[1]", R"([{"path":"a","size":1}])", R"([{"type":"file","size":1}])",
          R"([{"type":"file","path":"a"}])", R"([{"type":"file","path":"a","size":-1}])",
          R"([{"type":"file","path":"a","size":"1"}])",
          R"([{"type":"file","path":"a","size":1.5}])", R"([{"type":"file","path":7,"size":1}])",
          R"([{"type":"file","path":"a","size":18446744073709551615}])",
          R"([{"type":"file","path":"a","size":1,"lfs":{"size":null}}])"}) {
        EXPECT_EQ(expectHubError([&] { parseTreeListing(bad); }).kind(),
                  HubError::Kind::invalidResponse)
            << bad;
    }
}

TEST(TreeListingTest, ReadsTheCommitOfARevision) {
    const std::string commit(40, 'c');
    // Upper-case hex is lower-cased. Anything but a 40-digit hex sha gives nullopt rather than
    // throwing.
    EXPECT_EQ(parseRevisionCommit(R"({"id":"a/b","sha":")" + std::string(40, 'C') + "\"}"), commit);
    for (const std::string& bad :
         {std::string("{}"), std::string("[]"), std::string("nul"), std::string(R"({"sha":7})"),
          R"({"sha":")" + std::string(39, 'c') + "\"}",
          R"({"sha":")" + std::string(39, 'c') + "g\"}"}) {
        EXPECT_EQ(parseRevisionCommit(bad), std::nullopt) << bad;
    }
}

TEST(TreeListingTest, FindsTheNextPageLink) {
    // rel may be quoted or not, in any letter case, and may list several space-separated types. A
    // comma inside a quoted parameter does not split links, and "nextish" is not "next". Without a
    // complete <...> target there is no link.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {R"(<https://h/api/models/a/b/tree/main?cursor=x>; rel="next")",
         "https://h/api/models/a/b/tree/main?cursor=x"},
        {R"(<https://h/p1>; rel="prev", <https://h/p3>; rel="next")", "https://h/p3"},
        {R"(<https://h/p3>; rel=next)", "https://h/p3"},
        {R"(<https://h/p3>; title="a, b"; REL="last next")", "https://h/p3"},
        {R"(<https://h/p1>; rel="prev")", std::nullopt},
        {R"(<https://h/p1>; rel="nextish")", std::nullopt},
        {"", std::nullopt},
        {"<unclosed; rel=\"next\"", std::nullopt},
        {"rel=\"next\"", std::nullopt},
    };
    for (const auto& [header, expected] : cases) {
        EXPECT_EQ(nextPageLink(header), expected) << header;
    }
}

} // namespace
} // namespace parlet::testing
