// The list of the slideshow's pictures, in show order: each with its
// thumbnail and name, its own hold and the transition after it (or the
// show's), and buttons to move it earlier or later and to remove it. The
// order changes by keyboard (the buttons, or the arrow keys, Home and End on
// the picture's handle) and by pointer (drag the handle: mouse, pen and
// touch alike, through pointer events). Every move is announced.
import { kRandom } from "./slideshow_timeline.js";

function element(tag, properties = {}, children = []) {
    const e = document.createElement(tag);
    for (const [key, value] of Object.entries(properties)) {
        if (key === "dataset") Object.assign(e.dataset, value);
        else if (key in e) e[key] = value;
        else e.setAttribute(key, value);
    }
    e.append(...children);
    return e;
}

export class PictureList {
    #list;
    #transitions;
    #onChange;
    #announce;
    #pictures = [];
    #showHold = null;

    /**
     * list: the <ol>; transitions: the engine's catalogue; onChange(pictures)
     * after any change of order, hold or transition, or a removal;
     * announce(text) speaks a move.
     */
    constructor(list, { transitions, onChange, announce }) {
        this.#list = list;
        this.#transitions = transitions;
        this.#onChange = onChange;
        this.#announce = announce;
    }

    /**
     * Shows the pictures; `after` gives each gap's transition (its slug) as
     * the plan chose it, `hold` the show's hold, for those that keep it.
     */
    show(pictures, after = [], hold = null) {
        this.#showHold = hold;
        const focused = document.activeElement?.closest?.("#" + this.#list.id + " li");
        const focusedRole = focused ? document.activeElement.dataset.role : null;
        const focusedId = focused?.dataset.id;
        this.#pictures = pictures;
        this.#list.replaceChildren(...pictures.map((p, index) => this.#item(p, index, after[index])));
        if (focusedId) {
            const item = this.#list.querySelector(`li[data-id="${focusedId}"]`);
            const target = item?.querySelector(`[data-role="${focusedRole}"]`);
            (target && !target.disabled ? target : item?.querySelector("[data-role=handle]"))?.focus();
        }
    }

    #item(picture, index, after) {
        const count = this.#pictures.length;
        const name = picture.name;
        const thumbnail = element("canvas", { width: picture.thumbnail.width, height: picture.thumbnail.height,
                                              "aria-hidden": "true" });
        thumbnail.getContext("2d").putImageData(picture.thumbnail, 0, 0);
        const handle = element("button", {
            type: "button", className: "handle", dataset: { role: "handle" },
            title: "Drag to move, or use the arrow keys",
            "aria-label": `Move ${name}, picture ${index + 1} of ${count} (arrow keys, Home, End)`,
        }, ["⠿"]);
        handle.addEventListener("keydown", (event) => {
            const to = { ArrowUp: index - 1, ArrowDown: index + 1, Home: 0, End: count - 1 }[event.key];
            if (to === undefined) return;
            event.preventDefault();
            this.#move(index, to);
        });
        handle.addEventListener("pointerdown", (event) => this.#drag(event, handle));

        // each field's label is the same on every picture; the picture's name describes it
        const holdId = `${picture.id}-hold`, transitionId = `${picture.id}-transition`, nameId = `${picture.id}-name`;
        const hold = element("input", {
            type: "number", id: holdId, min: "0", max: "60", step: "0.1", "aria-describedby": nameId,
            placeholder: this.#showHold === null ? "" : `${this.#showHold} (show's)`,
            value: picture.hold === null ? "" : String(picture.hold), dataset: { role: "hold" },
        });
        hold.addEventListener("change", () => {
            const value = Number(hold.value);
            picture.hold = hold.value.trim() === "" || !Number.isFinite(value) ? null : Math.min(60, Math.max(0, value));
            this.#onChange(this.#pictures);
        });
        const last = index === count - 1;
        const transition = element("select", {
            id: transitionId, disabled: last, "aria-describedby": nameId, dataset: { role: "transition" },
        }, [
            element("option", { value: "", textContent: last ? "none: the show ends" : `the show's${after ? ` (now ${after})` : ""}` }),
            element("option", { value: kRandom, textContent: "random" }),
            ...this.#transitions.map((t) => element("option", { value: String(t.index), textContent: `${t.name} (${t.slug})`, lang: "ja" })),
        ]);
        transition.value = last ? "" : String(picture.transition);
        transition.addEventListener("change", () => {
            picture.transition = transition.value === "" || transition.value === kRandom ? transition.value : Number(transition.value);
            this.#onChange(this.#pictures);
        });

        const button = (role, text, label, disabled, action) => {
            const b = element("button", { type: "button", disabled, dataset: { role }, "aria-label": label, title: label }, [text]);
            b.addEventListener("click", action);
            return b;
        };
        return element("li", { dataset: { id: picture.id } }, [
            handle,
            thumbnail,
            element("span", { className: "picture-name", id: nameId, textContent: name }),
            element("span", { className: "field" }, [element("label", { htmlFor: holdId, textContent: "Hold (s)" }), hold]),
            element("span", { className: "field" }, [element("label", { htmlFor: transitionId, textContent: "Then" }), transition]),
            element("span", { className: "item-actions" }, [
                button("earlier", "↑", `Move ${name} earlier`, index === 0, () => this.#move(index, index - 1)),
                button("later", "↓", `Move ${name} later`, last, () => this.#move(index, index + 1)),
                button("remove", "✕", `Remove ${name}`, false, () => this.#remove(index)),
            ]),
        ]);
    }

    #move(from, to) {
        if (to < 0 || to >= this.#pictures.length || to === from) return;
        const pictures = [...this.#pictures];
        const [moved] = pictures.splice(from, 1);
        pictures.splice(to, 0, moved);
        this.#onChange(pictures);
        this.#announce(`${moved.name} moved to place ${to + 1} of ${pictures.length}.`);
    }

    #remove(index) {
        const pictures = [...this.#pictures];
        const [removed] = pictures.splice(index, 1);
        this.#onChange(pictures);
        // the focus goes to the next picture's handle, or the list's last
        const next = this.#list.querySelectorAll("[data-role=handle]")[Math.min(index, pictures.length - 1)];
        next?.focus();
        this.#announce(`${removed.name} removed; ${pictures.length} pictures left.`);
    }

    // Drags an item by its handle: the item moves among the others as the
    // pointer passes their middles; the new order is taken when it is let go.
    // The pointer is followed on the whole document: moving the item in the
    // list takes the pointer capture from its handle.
    #drag(event, handle) {
        if (event.button !== 0) return;
        event.preventDefault();
        const item = handle.closest("li");
        const from = [...this.#list.children].indexOf(item);
        item.classList.add("dragged");
        const move = (e) => {
            if (e.pointerId !== event.pointerId) return;
            const others = [...this.#list.children].filter((c) => c !== item);
            const before = others.find((c) => {
                const box = c.getBoundingClientRect();
                return e.clientY < box.top + box.height / 2;
            });
            if (item.nextElementSibling !== (before ?? null)) this.#list.insertBefore(item, before ?? null);
        };
        const end = (e) => {
            if (e.pointerId !== event.pointerId) return;
            document.removeEventListener("pointermove", move);
            document.removeEventListener("pointerup", end);
            document.removeEventListener("pointercancel", end);
            item.classList.remove("dragged");
            const to = [...this.#list.children].indexOf(item);
            // the list is then drawn anew from the pictures' order
            if (to !== from) this.#move(from, to);
            else handle.focus();
        };
        document.addEventListener("pointermove", move);
        document.addEventListener("pointerup", end);
        document.addEventListener("pointercancel", end);
    }
}
