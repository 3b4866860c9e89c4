#pragma once

#include "output/printdevice.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Stores every call; measures a text as 10 x bytes x height / 40 wide and |lfHeight| high, so layouts can
// be checked to the tenth of a millimetre; the ascent is three quarters of the height.
class RecordingDevice : public PrintDevice {
public:
    struct Text {
        int page; // 1-based page the text went on, 0 outside a page
        int x;
        int y;
        std::string text;
        LogFontA font;
    };
    struct Rect {
        int page;
        int left, top, right, bottom, ellipseWidth, ellipseHeight;
    };

    explicit RecordingDevice(int pageHeight = 287) : pageHeight(pageHeight) {}

    bool startDoc(const char* name) override {
        calls.push_back(std::string("startDoc ") + (name != nullptr ? name : "(null)"));
        return true;
    }
    bool startPage() override {
        ++pages;
        inPage = true;
        calls.emplace_back("startPage");
        return true;
    }
    bool endPage() override {
        inPage = false;
        calls.emplace_back("endPage");
        return true;
    }
    bool endDoc() override {
        calls.emplace_back("endDoc");
        return true;
    }
    bool abortDoc() override {
        calls.emplace_back("abortDoc");
        return true;
    }
    int pageHeightMm() const override { return pageHeight; }
    void selectFont(const LogFontA& font) override { current = font; }
    void textOut(int x, int y, const char* text) override {
        texts.push_back({inPage ? pages : 0, x, y, text, current});
    }
    Size textExtent(const char* text) override {
        const int height = std::abs(current.lfHeight);
        return {int(10 * std::strlen(text) * height / 40), height};
    }
    // Three quarters of the cell lie above the baseline.
    int textAscent() override { return std::abs(current.lfHeight) * 3 / 4; }
    void roundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) override {
        rects.push_back({inPage ? pages : 0, left, top, right, bottom, ellipseWidth, ellipseHeight});
    }

    std::vector<Text> textsOnPage(int page) const {
        std::vector<Text> result;
        for (const Text& t : texts)
            if (t.page == page)
                result.push_back(t);
        return result;
    }
    // Everything drawn on one page, one line a call, to compare pages drawn by different jobs.
    std::string pageContent(int page) const {
        std::string result;
        for (const Text& t : texts)
            if (t.page == page)
                result += std::to_string(t.x) + "," + std::to_string(t.y) + " " + t.font.lfFaceName + "/" +
                          std::to_string(t.font.lfHeight) + "/" + std::to_string(t.font.lfWeight) + " " +
                          t.text + "\n";
        for (const Rect& r : rects)
            if (r.page == page)
                result += "rect " + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                          std::to_string(r.right) + "," + std::to_string(r.bottom) + "\n";
        return result;
    }
    const Text* find(const std::string& text) const {
        for (const Text& t : texts)
            if (t.text == text)
                return &t;
        return nullptr;
    }

    int pageHeight;
    int pages = 0;
    bool inPage = false;
    LogFontA current;
    std::vector<std::string> calls;
    std::vector<Text> texts;
    std::vector<Rect> rects;
};
