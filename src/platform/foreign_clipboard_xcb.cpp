/*
 * Fetches the text that another X client holds as clipboard or primary selection, in UTF-8, and
 * hands it to the caller's function without first gathering the whole. readForeignText asks the
 * owner to put the text into a property of the Requestor's window, waits for the notice and takes
 * the property. A short text comes in that one property; a long one comes as a series, where
 * deleting one run asks for the next and an empty run ends it. Every run goes through AsQtReads on
 * its way out. False is returned only before any text has been passed on.
 */
#include "platform/foreign_clipboard.h"

#include <QGuiApplication>

#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "text/error.h"

namespace orvanta {

namespace {

// As long as Qt waits for each step of a transfer.
constexpr std::chrono::milliseconds kStepTimeout{5000};

// Replies and events from xcb are allocated with malloc, so they must go back through free, not
// delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using Owned = std::unique_ptr<Reply, FreeReply>;

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

// A connection of its own, so that the transfer's events never meet Qt's, with a window that
// receives the text.
class Requestor {
public:
    // xcb_connect gives a connection object even when it fails, so the failure shows only in the
    // error check in open(), which has to come before any other use.
    Requestor() : connection_(xcb_connect(nullptr, &screenNumber_)) {}

    bool open() {
        if (xcb_connection_has_error(connection_.get()) != 0) {
            return false;
        }
        // The screen list can only be walked, so the loop steps to the display's default screen:
        // for number 1 it advances once. If the list runs out first, rem is 0 and there is no root
        // window to use.
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_.get()));
        for (int k = 0; k < screenNumber_ && screens.rem > 0; ++k) {
            xcb_screen_next(&screens);
        }
        if (screens.rem == 0) {
            return false;
        }
        window_ = xcb_generate_id(connection_.get());
        // Without this mask the server would send no property events, and the runs of an
        // incremental transfer would go unnoticed. The selection notice needs no mask, being sent
        // to the window directly. The window is never mapped, so nothing appears on the desktop.
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection_.get(), XCB_COPY_FROM_PARENT, window_, screens.data->root, 0,
                          0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                          XCB_CW_EVENT_MASK, &events);
        return true;
    }

    xcb_connection_t* connection() const { return connection_.get(); }
    xcb_window_t window() const { return window_; }

    // The zero makes the server create a name it does not know yet, so XCB_ATOM_NONE comes back
    // only when the request itself fails. Each call waits for the server's answer.
    xcb_atom_t atom(const char* name) const {
        const Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            connection(),
            xcb_intern_atom(connection(), 0,
                            static_cast<std::uint16_t>(std::string_view(name).size()), name),
            nullptr));
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    // The next event of `type` that `wanted` accepts, or nothing once the step has timed out or
    // the connection has broken.
    template <typename Event, typename Wanted>
    Owned<Event> waitFor(std::uint8_t type, Wanted wanted) const {
        const auto deadline = std::chrono::steady_clock::now() + kStepTimeout;
        for (;;) {
            // The queue is emptied before poll, because xcb may already have read events into its
            // own memory, where the descriptor no longer shows them. Events that do not match are
            // freed here and are lost to later waits.
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection())) {
                Owned<Event> owned(reinterpret_cast<Event*>(event));
                // The top bit marks an event sent by another client, as the selection notice is:
                // it arrives as 0x9F, and the mask leaves 0x1F, which is XCB_SELECTION_NOTIFY.
                if ((event->response_type & 0x7F) == type && wanted(*owned)) {
                    return owned;
                }
            }
            // Measured against one fixed deadline, so a stream of unrelated events cannot prolong
            // the step. A poll that returns early just leads to another round.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (xcb_connection_has_error(connection()) != 0 || left.count() <= 0) {
                return nullptr;
            }
            pollfd ready{xcb_get_file_descriptor(connection()), POLLIN, 0};
            poll(&ready, 1, static_cast<int>(left.count()));
        }
    }

    // The property's whole value, deleted as it is read: for an incremental transfer, the sign
    // to the owner to send the next run.
    Owned<xcb_get_property_reply_t> takeProperty(xcb_atom_t property) const {
        // The length counts units of four bytes; a quarter of the 32-bit maximum asks for
        // everything without the byte count overflowing.
        return Owned<xcb_get_property_reply_t>(
            xcb_get_property_reply(connection(),
                                   xcb_get_property(connection(), 1, window_, property,
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4),
                                   nullptr));
    }

private:
    // Must stay declared before connection_: members are initialised in this order, and a later
    // one would set the number written by xcb_connect back to 0.
    int screenNumber_ = 0;
    std::unique_ptr<xcb_connection_t, Disconnect> connection_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
};

// Passes the runs on as Qt would read their whole: without a byte-order mark at the start and
// without one NUL at the end.
class AsQtReads {
public:
    explicit AsQtReads(const std::function<void(std::string_view)>& take) : take_(take) {}

    // The first bytes are gathered until there are three, since a byte-order mark may be split
    // between runs: EF, then BB BF 61, passes on only "a". From then on `run` may point into
    // head_, so head_ is cleared only after take_ has returned.
    void add(std::string_view run) {
        if (!started_) {
            head_.append(run);
            if (head_.size() < 3) {
                return;
            }
            started_ = true;
            run = head_;
            if (run.starts_with("\xEF\xBB\xBF")) {
                run.remove_prefix(3);
            }
        }
        // A NUL at the end of a run is held back until more text proves that it was not the last.
        // "ab\0" followed by "cd\0" gives "ab", "\0", "cd", and the second NUL stays held and is
        // dropped.
        if (heldNul_) {
            take_(std::string_view("\0", 1));
            heldNul_ = false;
        }
        if (run.ends_with('\0')) {
            run.remove_suffix(1);
            heldNul_ = true;
        }
        if (!run.empty()) {
            take_(run);
        }
        head_.clear();
    }

    void end() {
        // Only a text of fewer than three bytes is still waiting here, too short for a byte-order
        // mark, so just the NUL needs removing.
        if (!started_) {
            started_ = true;
            std::string_view rest = head_;
            if (rest.ends_with('\0')) {
                rest.remove_suffix(1);
            }
            if (!rest.empty()) {
                take_(rest);
            }
        }
    }

private:
    // Held by reference, so the caller's function must outlive this object.
    const std::function<void(std::string_view)>& take_;
    std::string head_;
    bool started_ = false;
    bool heldNul_ = false;
};

// The view points into the reply and is good only as long as that reply lives.
std::string_view valueOf(const xcb_get_property_reply_t& reply) {
    return {static_cast<const char*>(xcb_get_property_value(&reply)),
            static_cast<std::size_t>(xcb_get_property_value_length(&reply))};
}

}  // namespace

bool readForeignText(QClipboard::Mode mode, const std::function<void(std::string_view)>& take) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const bool selection = mode == QClipboard::Selection;
    // Text of this program would have to be served by its own message loop, which stands still
    // while waitFor blocks.
    if (QGuiApplication::platformName() != QLatin1String("xcb") ||
        (selection ? clipboard->ownsSelection() : clipboard->ownsClipboard())) {
        return false;
    }
    Requestor requestor;
    if (!requestor.open()) {
        return false;
    }
    xcb_connection_t* connection = requestor.connection();
    const xcb_atom_t source =
        selection ? xcb_atom_t{XCB_ATOM_PRIMARY} : requestor.atom("CLIPBOARD");
    const xcb_atom_t utf8 = requestor.atom("UTF8_STRING");
    const xcb_atom_t incremental = requestor.atom("INCR");
    const xcb_atom_t property = requestor.atom("ORVANTA_PASTED");
    const Owned<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, source), nullptr));
    if (!owner || owner->owner == XCB_WINDOW_NONE || utf8 == XCB_ATOM_NONE) {
        return false;
    }
    xcb_convert_selection(connection, requestor.window(), source, utf8, property, XCB_CURRENT_TIME);
    // xcb only buffers requests, and waitFor does not send them; unflushed, the request would
    // never reach the owner.
    xcb_flush(connection);
    const auto notified = requestor.waitFor<xcb_selection_notify_event_t>(
        XCB_SELECTION_NOTIFY,
        [&](const xcb_selection_notify_event_t& event) { return event.selection == source; });
    if (!notified) {
        throw SilentAbort();  // Qt's reading would have given up too, with nothing
    }
    if (notified->property == XCB_ATOM_NONE) {
        return false;  // no UTF-8 text: Qt may find another form
    }
    // If the owner announces an incremental transfer, the deletion done by this read is also its
    // signal to start.
    auto reply = requestor.takeProperty(property);
    if (!reply) {
        throw SilentAbort();
    }
    AsQtReads reading(take);
    if (reply->type != incremental) {
        reading.add(valueOf(*reply));
        reading.end();
        return true;
    }
    xcb_flush(connection);
    for (;;) {
        const auto arrived = requestor.waitFor<xcb_property_notify_event_t>(
            XCB_PROPERTY_NOTIFY, [&](const xcb_property_notify_event_t& event) {
                // Deleting the property raises an event too, so only a new value counts as an
                // arrived run.
                return event.atom == property && event.state == XCB_PROPERTY_NEW_VALUE;
            });
        reply = arrived ? requestor.takeProperty(property) : nullptr;
        if (!reply) {
            throw SilentAbort();  // the owner stopped halfway: nothing is pasted
        }
        // Assigning the next reply frees this one, so the run has to be used up within this round.
        const std::string_view run = valueOf(*reply);
        if (run.empty()) {
            break;  // the end of the text
        }
        reading.add(run);
        xcb_flush(connection);
    }
    reading.end();
    return true;
}

}  // namespace orvanta
