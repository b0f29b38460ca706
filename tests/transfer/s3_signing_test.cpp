// The requests to object storage signed as AWS documents Signature Version 4
// with its own examples (the S3 API reference, "Examples: Signature
// Calculations"): the same keys, date, requests and signatures. The
// request is caught as it leaves, on a port of the test's own; s3rver in
// the publish rows does not check signatures.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "transfer/curl_handle.h"
#include "transfer/curl_transfer.h"
#include "transfer/s3_server.h"

namespace {

const char* const kAccessKey = "AKIAIOSFODNN7EXAMPLE";
const char* const kSecretKey = "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY";

// The example's bucket, addressed by its host.
transfer::TS3Place ExamplePlace() {
    transfer::TS3Place place;
    place.endpoint = {"http",
                      "examplebucket.s3.amazonaws.com",
                      80,
                      "examplebucket.s3.amazonaws.com",
                      "http://examplebucket.s3.amazonaws.com",
                      "/"};
    place.region = "us-east-1";
    place.bucket = "examplebucket";
    place.bucketInHost = true;
    return place;
}

// The head of the one request that arrives, read to its blank line.
class TCatcher {
public:
    TCatcher() : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(fd_, 1);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            const int caller = accept(fd_, nullptr, nullptr);
            char buffer[4096];
            for (ssize_t got;
                 head_.find("\r\n\r\n") == std::string::npos && (got = read(caller, buffer, sizeof buffer)) > 0;)
                head_.append(buffer, static_cast<std::size_t>(got));
            close(caller);
        });
    }
    ~TCatcher() {
        if (thread_.joinable()) thread_.join();
        close(fd_);
    }
    int port() const { return port_; }
    std::string Head() {
        thread_.join();
        return head_;
    }

private:
    int fd_;
    int port_ = 0;
    std::thread thread_;
    std::string head_;
};

std::string Signature(const std::string& head) {
    const std::size_t at = head.find("Signature=");
    return at == std::string::npos ? head : head.substr(at + 10, 64);
}

struct TExample {
    const char* name;
    const char* method;
    std::string key;
    std::string query;
    std::vector<std::string> headers;
    std::string body;
    const char* signature;
};

const TExample kExamples[] = {
    {"GetObject",
     "GET",
     "test.txt",
     "",
     {"Range: bytes=0-9", "x-amz-content-sha256: e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
     "",
     "f0e8bdb87c964420e857bd35b5d6ed310bd44f0170aba48dd91039c6036bdb41"},
    {"PutObject",
     "PUT",
     "test$file.text",
     "",
     {"Date: Fri, 24 May 2013 00:00:00 GMT", "x-amz-storage-class: REDUCED_REDUNDANCY",
      "x-amz-content-sha256: 44ce7dd67c959e0d3524ffac1771dfbba87d2b6b4b4e99e42034a8b803f8b072"},
     "Welcome to Amazon S3.",
     "98ad721746da40c64f1a55b78f14c238d841ea1380cd77a1b5971af0ece108bd"},
    {"ListObjects",
     "GET",
     "",
     "max-keys=2&prefix=J",
     {"x-amz-content-sha256: e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
     "",
     "34b48302e7b5fa45bde8084f4b7868a86f0a534bc59db6670ed5711ef69dc6f7"},
};

TEST(S3Signing, AwsExamplesSignedAsDocumented) {
    for (const TExample& example : kExamples) {
        SCOPED_TRACE(example.name);
        TCatcher catcher;
        const transfer::TCurl curl = transfer::NewCurl();
        const transfer::TS3Place place = ExamplePlace();
        const std::string url = transfer::S3Url(place, example.key, example.query);
        curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
        transfer::SignS3(curl.get(), place, kAccessKey, kSecretKey);
        transfer::TCurlList headers;
        // The example's moment; libcurl signs with the date it is given.
        transfer::Append(headers, "x-amz-date: 20130524T000000Z");
        for (const std::string& header : example.headers) transfer::Append(headers, header);
        curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
        curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, example.method);
        if (!example.body.empty()) curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, example.body.c_str());
        const std::string to = "examplebucket.s3.amazonaws.com:80:127.0.0.1:" + std::to_string(catcher.port());
        curl_slist connectTo{const_cast<char*>(to.c_str()), nullptr};
        curl_easy_setopt(curl.get(), CURLOPT_CONNECT_TO, &connectTo);
        curl_easy_perform(curl.get());
        EXPECT_EQ(Signature(catcher.Head()), example.signature);
    }
}

TEST(S3Signing, ObjectAddressesInEitherStyle) {
    transfer::TServerLogin login;
    login.protocol = transfer::TProtocol::S3;
    login.region = "eu-central-1";
    login.bucket = "seite";
    login.address = "https://s3.example.com";
    EXPECT_EQ(transfer::S3Url(transfer::S3Place(login), "www/mein bild.jpg"),
              "https://s3.example.com:443/seite/www/mein%20bild.jpg");
    login.address = "https://seite.s3.eu-central-1.amazonaws.com/";
    EXPECT_EQ(transfer::S3Url(transfer::S3Place(login), "", "list-type=2"),
              "https://seite.s3.eu-central-1.amazonaws.com:443/?list-type=2");
}

}  // namespace
