// The window in a browser: the page's canvas, drawn with WebGL 1 through emscripten's
// emulation of immediate-mode OpenGL, and its input from the page's events. The page
// itself (runtime/web/) keeps the saves in IndexedDB and shows the messages.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <string>

#include "runtime/clipboard.h"
#include "runtime/display.h"
#include "runtime/gl_renderer.h"
#include "runtime/image.h"
#include "runtime/loop.h"
#include "runtime/platform.h"
#include "runtime/renderer.h"
#include "runtime/sound.h"
#include "runtime/web_files.h"
#include "runtime/window.h"

extern "C" void* emscripten_GetProcAddress(const char* name);

namespace {

const char* const canvas = "#canvas";
bool canvasOpen = false;
std::deque<InputEvent> events;
int mouseX = 0, mouseY = 0;  // in canvas pixels
long touchHeld = -1;         // the touch that stands for the mouse; -1 for none
int drawnWidth = 0, drawnHeight = 0;
bool fullscreenKept = false;  // the page's full screen as the settings last heard of it
double pixelsPerCssPixel = 1;
int setsReady = 1 << 1;  // a bit for each picture set in memory; the plain one comes with the page
int setsFetching = 0;
std::map<std::string, PageFile> pageFiles;

// clang-format off
EM_JS(int, makeGlContext, (), {
    // The immediate-mode emulation works only on a context made this way.
    return Browser.createContext(Module.canvas, true, true,
                                 {alpha: false, depth: false, stencil: false, antialias: false}) ? 1 : 0;
});

EM_JS(void, setCssCursor, (const unsigned char* rgba, int width, int height, int hotX, int hotY, int scale), {
    const picture = document.createElement("canvas");
    picture.width = width;
    picture.height = height;
    const pixels = new ImageData(new Uint8ClampedArray(HEAPU8.subarray(rgba, rgba + width * height * 4)), width);
    // Kept in memory: a GPU's canvas would make the encoding wait for it.
    picture.getContext("2d", {willReadFrequently: true}).putImageData(pixels, 0, 0);
    // Encoded off the game's way; the page keeps the pointer it has meanwhile.
    picture.toBlob((blob) => {
        if (Module.varnokCursor) URL.revokeObjectURL(Module.varnokCursor);
        Module.varnokCursor = URL.createObjectURL(blob);
        Module.canvas.style.cursor = "image-set(url(" + Module.varnokCursor + ") " + scale + "x) " +
                                     Math.round(hotX / scale) + " " + Math.round(hotY / scale) + ", auto";
    });
});

EM_JS(void, switchPageFullscreen, (), {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(() => {});
});

EM_JS(int, pageFullscreen, (), { return document.fullscreenElement ? 1 : 0; });

EM_JS(void, fetchPictureSet, (int n), {
    Module.varnokFetchPictureSet(n).then(() => Module._varnokPictureSetArrived(n),
                                         (e) => { console.warn("picture set " + n + ": " + e); });
});

// A file beside the page: fetched into Module.varnokPageFiles, then the game is told.
EM_JS(void, fetchPageFile, (const char* name), {
    const file = UTF8ToString(name);
    Module.varnokPageFiles = Module.varnokPageFiles || {};
    const answer = (bytes, problem) => {
        Module.varnokPageFiles[file] = {bytes, problem};
        Module._varnokPageFileArrived();
    };
    fetch(file).then((r) => r.ok ? r.arrayBuffer() : Promise.reject(new Error(r.status + " " + r.statusText)))
        .then((data) => answer(new Uint8Array(data), ""),
              (e) => answer(null, (e && e.message) || String(e) || "no answer"));
});

// Its length once it has come, -1 while on its way, -2 when it failed.
EM_JS(int, pageFileLength, (const char* name), {
    const got = (Module.varnokPageFiles || {})[UTF8ToString(name)];
    return !got ? -1 : got.bytes ? got.bytes.length : -2;
});

// Copies its bytes, or why it failed, and lets the page's copy go.
EM_JS(void, takePageFile, (const char* name, unsigned char* into, int size), {
    const file = UTF8ToString(name), got = Module.varnokPageFiles[file];
    if (got.bytes) HEAPU8.set(got.bytes, into);
    else stringToUTF8(got.problem, into, size);
    delete Module.varnokPageFiles[file];
});

EM_JS(void, showPageMessage, (const char* text), {
    Module.varnokShowMessage(UTF8ToString(text), true);
});

EM_JS(void, showNoticeLine, (const char* text), { Module.varnokShowMessage(UTF8ToString(text), false); });

// The clipboard, and the share sheet where the browser offers one: either taking the
// line counts as copied.
EM_JS(void, pageCopy, (int request, const char* text), {
    const line = UTF8ToString(text);
    const tries = [];
    if (navigator.clipboard && navigator.clipboard.writeText) tries.push(navigator.clipboard.writeText(line));
    if (navigator.share) tries.push(navigator.share({text: line}));
    Promise.any(tries).then(() => Module._varnokCopied(request, 1), (e) => {
        console.warn("could not copy: " + e);
        Module._varnokCopied(request, 0);
    });
});

// A frame is in the canvas and still readable: tools/measure-web watches for the title.
EM_JS(void, frameShown, (), {
    if (typeof varnokFrameShown === "function") varnokFrameShown();
});

// The pictures that come with the page are decoded as it unpacks them.
EM_JS(int, picturesDecoded, (), { return Module.varnokDecoding.size === 0 ? 1 : 0; });

EM_JS(void, showEndedMessage, (), {
    Module.varnokShowMessage("The game has ended. Reload the page to play again.", false);
});
// clang-format on

void wakeLoop() {
    if (Loop* loop = runningLoop()) loop->wake();
}

void queue(InputEvent event) {
    // Made inside the page's own handler of a press or key, sound may start at once.
    if (event.type == InputEvent::ButtonDown || event.type == InputEvent::ButtonUp || event.type == InputEvent::KeyDown)
        audioOnInput();
    events.push_back(event);
    wakeLoop();
}

// Canvas pixels from CSS pixels of the page, whose top-left corner the canvas fills.
int toCanvas(double css) { return static_cast<int>(std::floor(css * pixelsPerCssPixel)); }

void moveTo(double x, double y) {
    mouseX = toCanvas(x);
    mouseY = toCanvas(y);
}

InputEvent buttonEvent(InputEvent::Type type, int button) {
    InputEvent e(type, button);
    e.x = mouseX;
    e.y = mouseY;
    return e;
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
    moveTo(e->clientX, e->clientY);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        wakeLoop();  // the pointer is read at the next pass
        return false;
    }
    // The browser numbers the left button 0, the middle 1 and the right 2.
    const int button = e->button == 0 ? 1 : e->button == 1 ? 2 : 3;
    queue(buttonEvent(type == EMSCRIPTEN_EVENT_MOUSEDOWN ? InputEvent::ButtonDown : InputEvent::ButtonUp, button));
    return false;
}

// One finger is the mouse: it moves the pointer and holds the left button down.
EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
    for (int k = 0; k < e->numTouches; ++k) {
        const EmscriptenTouchPoint& t = e->touches[k];
        if (!t.isChanged) continue;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART && touchHeld < 0) {
            touchHeld = t.identifier;
            moveTo(t.clientX, t.clientY);
            queue(buttonEvent(InputEvent::ButtonDown, 1));
        } else if (t.identifier == touchHeld) {
            moveTo(t.clientX, t.clientY);
            wakeLoop();
            if (type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL) {
                touchHeld = -1;
                queue(buttonEvent(InputEvent::ButtonUp, 1));
            }
        }
    }
    return true;  // no scrolling, zooming or mouse events made up from the touch
}

struct NamedKey {
    const char* name;
    Key key;
};
constexpr NamedKey namedKeys[] = {{"Escape", Key::Escape},
                                  {"Enter", Key::Enter},
                                  {" ", Key::Space},
                                  {"Tab", Key::Tab},
                                  {"Backspace", Key::Backspace},
                                  {"ArrowLeft", Key::Left},
                                  {"ArrowRight", Key::Right},
                                  {"ArrowUp", Key::Up},
                                  {"ArrowDown", Key::Down},
                                  {"PageUp", Key::PageUp},
                                  {"PageDown", Key::PageDown},
                                  {"Home", Key::Home},
                                  {"End", Key::End},
                                  {"F1", Key::F1}};

// False for keys the game leaves to the browser (modifiers alone, F5 and the like).
bool translateKey(const EmscriptenKeyboardEvent& e, KeyPress& key) {
    key = KeyPress();
    const std::string name = e.key;
    if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0]))) {
        key.key = Key::Letter;
        key.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    } else {
        bool known = false;
        for (const NamedKey& k : namedKeys)
            if (name == k.name) key.key = k.key, known = true;
        if (!known) return false;
    }
    key.shift = e.shiftKey;
    key.ctrl = e.ctrlKey;
    key.alt = e.altKey;
    key.repeat = e.repeat;
    return true;
}

EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* e, void*) {
    const std::string name = e->key;
    // F11 and Alt+Enter belong to the window; the screens never see them.
    if (!e->repeat && (name == "F11" || (name == "Enter" && e->altKey))) {
        toggleFullscreen();
        return true;
    }
    KeyPress key;
    if (!translateKey(*e, key)) return false;
    // Keys with Ctrl or Meta are the browser's (reload, new tab, copy), but for the
    // game's own undo and redo: Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z.
    if (e->metaKey) return false;
    if (e->ctrlKey && !(key.key == Key::Letter && (key.letter == 'Z' || key.letter == 'Y'))) return false;
    queue(InputEvent(key));
    return true;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void*) {
    queue(InputEvent(InputEvent::WindowChanged));
    return false;
}

class WebPlatform : public Platform {
public:
    uint32_t millisecondClock() override { return static_cast<uint32_t>(emscripten_get_now()); }

    bool nextEvent(InputEvent& event) override {
        if (events.empty()) return false;
        event = events.front();
        events.pop_front();
        if (event.type == InputEvent::WindowChanged) {
            // Before any press that follows it is mapped.
            followWindowSize();
            // Kept here, in the game's own loop, not inside a handler of the page's events.
            const bool fullscreen = pageFullscreen() != 0;
            if (fullscreen != fullscreenKept)
                if (Loop* loop = runningLoop()) loop->windowModeChanged();
            fullscreenKept = fullscreen;
        }
        return true;
    }

    void mousePosition(int& x, int& y) override {
        x = mouseX;
        y = mouseY;
    }

    // The browser shows what was drawn once the game gives it control.
    void swapBuffers(bool frameChanged) override {
        if (!frameChanged) return;
        showFrame();
        frameShown();
    }

    // The loop never waits here: it returns to the page between passes.
    void sleepMilliseconds(uint32_t) override {}
    bool waitForEvent(uint32_t) override { return !events.empty(); }
    bool ready() override { return picturesDecoded() != 0; }

    void setPointerPicture(const Pixels& picture, int hotX, int hotY) override {
        const int scale = pictureSet();
        setCssCursor(picture.rgba.data(), picture.width, picture.height, hotX, hotY, scale);
    }

    bool mayEndItself() override { return false; }

    [[noreturn]] void exitProcess(int status) override {
        emscripten_cancel_main_loop();
        shutdownAudio();
        showEndedMessage();
        emscripten_force_exit(status);
        __builtin_unreachable();
    }
};

WebPlatform webPlatform;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void varnokPictureSetArrived(int n) {
    setsReady |= 1 << n;
    setsFetching &= ~(1 << n);
    forgetDrawingSize();
    queue(InputEvent(InputEvent::WindowChanged));
}

namespace {

int lastCopy = 0;
CopyOutcome lastCopyOutcome = CopyOutcome::Waiting;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void varnokCopied(int request, int copied) {
    if (request != lastCopy) return;
    lastCopyOutcome = copied ? CopyOutcome::Copied : CopyOutcome::Failed;
    wakeLoop();
}

int copyToClipboard(const std::string& text) {
    lastCopyOutcome = CopyOutcome::Waiting;
    pageCopy(++lastCopy, text.c_str());
    return lastCopy;
}

CopyOutcome copyOutcome(int request) { return request == lastCopy ? lastCopyOutcome : CopyOutcome::Waiting; }

extern "C" EMSCRIPTEN_KEEPALIVE void varnokPageFileArrived() { wakeLoop(); }

const PageFile& pageFile(const std::string& name) {
    const auto [at, first] = pageFiles.try_emplace(name);
    PageFile& file = at->second;
    // Asked for anew after it failed, it is fetched again.
    if (first || file.state == PageFile::Failed) {
        file = PageFile();
        fetchPageFile(name.c_str());
    }
    if (file.state != PageFile::Fetching) return file;
    const int length = pageFileLength(name.c_str());
    if (length >= 0) {
        file.bytes.resize(length);
        takePageFile(name.c_str(), reinterpret_cast<unsigned char*>(file.bytes.data()), length);
        file.state = PageFile::Arrived;
    } else if (length == -2) {
        char why[200] = {};
        takePageFile(name.c_str(), reinterpret_cast<unsigned char*>(why), sizeof why);
        file.problem = "cannot fetch " + name + ": " + why;
        file.state = PageFile::Failed;
    }
    return file;
}

Platform& windowPlatform() { return webPlatform; }

bool windowOpen() { return canvasOpen; }

// The canvas covers the page; its pixels are the screen's, however dense.
void windowDrawingSize(int& width, int& height) {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(canvas, &cssWidth, &cssHeight);
    pixelsPerCssPixel = emscripten_get_device_pixel_ratio();
    width = std::max(1, static_cast<int>(std::lround(cssWidth * pixelsPerCssPixel)));
    height = std::max(1, static_cast<int>(std::lround(cssHeight * pixelsPerCssPixel)));
    if (width != drawnWidth || height != drawnHeight) emscripten_set_canvas_element_size(canvas, width, height);
    drawnWidth = width;
    drawnHeight = height;
}

bool windowPixelsLost() { return false; }

void windowFollowNewSize() {}

void windowNoteSize() {}

int windowPictureSet(int wanted) {
    if (setsReady & (1 << wanted)) return wanted;
    if (!(setsFetching & (1 << wanted))) {
        setsFetching |= 1 << wanted;
        fetchPictureSet(wanted);
    }
    int ready = wanted;
    while (!(setsReady & (1 << ready))) --ready;
    return ready;
}

// The page shows its own icon.
void setWindowIcon(Pixels&) {}

// Messages are shown over the page, which the player closes; the game plays on.
void showMessageBox(const std::string& message) { showPageMessage(message.c_str()); }

void showPageNotice(const std::string& message) { showNoticeLine(message.c_str()); }

// A page has no signals and no descriptors to lose: leaving it is pagehide, which
// the page answers by storing the files.
void catchStopSignals() {}
void keepStandardDescriptors() {}

void createWindow(const WindowRequest& request) {
    setMarginColour(request.margin);
    // Full screen needs a press on the page: the remembered choice waits for F11.
    if (!makeGlContext()) fatalError("cannot draw: this browser offers no WebGL");
    GlWindow gl;
    gl.lookup = emscripten_GetProcAddress;
    gl.swap = [] {};
    gl.opaque = true;
    std::unique_ptr<Renderer> made = makeGlRenderer(std::move(gl));
    if (!made) fatalError("cannot draw with this browser's WebGL");
    useRenderer(std::move(made));
    emscripten_set_mousedown_callback(canvas, nullptr, true, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, true, onMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, true, onMouse);
    emscripten_set_touchstart_callback(canvas, nullptr, true, onTouch);
    emscripten_set_touchmove_callback(canvas, nullptr, true, onTouch);
    emscripten_set_touchend_callback(canvas, nullptr, true, onTouch);
    emscripten_set_touchcancel_callback(canvas, nullptr, true, onTouch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, onKeyDown);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, onResize);
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, true,
                                             [](int, const EmscriptenFullscreenChangeEvent*, void*) {
                                                 queue(InputEvent(InputEvent::WindowChanged));
                                                 return EM_FALSE;
                                             });
    canvasOpen = true;
}

// The switch is the browser's to make: its fullscreenchange tells the game's loop.
void toggleFullscreen() { switchPageFullscreen(); }

// The page's size in CSS pixels stands for the window's.
WindowPlacement windowPlacement() {
    WindowPlacement placement;
    placement.fullscreen = pageFullscreen() != 0;
    double width = 0, height = 0;
    emscripten_get_element_css_size(canvas, &width, &height);
    placement.width = static_cast<int>(std::lround(width));
    placement.height = static_cast<int>(std::lround(height));
    return placement;
}

// The page's size is the browser's to set.
void setWindowSize(int, int) { followWindowSize(); }

// WebGL is the only drawing path here.
void switchRenderer(RendererKind) {}
