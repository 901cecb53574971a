// The two pictures the page starts with, drawn in code so that nothing has
// to ship: a sunset over hills and a lake, and coloured rings on stripes,
// clearly different in colour and structure, so that every transition's
// geometry is easy to see.
const kWidth = 960, kHeight = 600;

function canvas() {
    const c = document.createElement("canvas");
    c.width = kWidth;
    c.height = kHeight;
    return c;
}

function ridge(g, base, a1, f1, a2, f2, phase, colour) {
    g.beginPath();
    g.moveTo(0, kHeight);
    for (let x = 0; x <= kWidth; x += 4) {
        const u = x / kWidth;
        g.lineTo(x, kHeight * (base + a1 * Math.sin(u * f1 + phase) + a2 * Math.sin(u * f2 + 2.1 * phase)));
    }
    g.lineTo(kWidth, kHeight);
    g.closePath();
    g.fillStyle = colour;
    g.fill();
}

export function sunset() {
    const c = canvas(), g = c.getContext("2d");
    const horizon = 0.68 * kHeight;
    const sky = g.createLinearGradient(0, 0, 0, horizon);
    sky.addColorStop(0, "rgb(40,60,140)");
    sky.addColorStop(1, "rgb(250,160,90)");
    g.fillStyle = sky;
    g.fillRect(0, 0, kWidth, horizon);
    const glow = g.createRadialGradient(0.66 * kWidth, 0.5 * kHeight, 0, 0.66 * kWidth, 0.5 * kHeight, 0.3 * kHeight);
    glow.addColorStop(0, "rgba(255,235,170,1)");
    glow.addColorStop(0.33, "rgba(255,235,170,0.9)");
    glow.addColorStop(1, "rgba(255,235,170,0)");
    g.fillStyle = glow;
    g.fillRect(0, 0, kWidth, horizon);
    ridge(g, 0.55, 0.04, 7, 0.02, 17, 0.3, "rgb(120,80,120)");
    ridge(g, 0.62, 0.035, 4, 0.012, 23, 1.7, "rgb(45,70,60)");
    // the lake: the scene above, mirrored, darker and rippled
    g.save();
    g.beginPath();
    g.rect(0, horizon, kWidth, kHeight - horizon);
    g.clip();
    for (let y = horizon; y < kHeight; y += 2) {
        const shift = 4 * Math.sin(y * 0.3);
        g.drawImage(c, 0, 2 * horizon - y - 2, kWidth, 2, shift, y, kWidth, 2);
    }
    g.fillStyle = "rgba(30,60,110,0.55)";
    g.fillRect(0, horizon, kWidth, kHeight - horizon);
    g.restore();
    return c;
}

export function rings() {
    const c = canvas(), g = c.getContext("2d");
    const colours = ["rgb(250,200,40)", "rgb(230,70,60)", "rgb(250,245,230)", "rgb(40,150,140)"];
    const ring = kHeight / 10;
    g.save();
    g.translate(kWidth / 2, kHeight / 2);
    g.rotate(-Math.atan2(1, 2));
    const reach = Math.hypot(kWidth, kHeight);
    for (let k = -40; k < 40; ++k) {
        g.fillStyle = colours[(k + 400) % 4];
        g.fillRect(-reach, k * 0.9 * ring * 0.9, 2 * reach, 0.9 * ring * 0.9);
    }
    g.restore();
    for (let k = 4; k >= 0; --k) {
        g.beginPath();
        g.arc(0.3 * kWidth, 0.5 * kHeight, (k + 1) * ring - (k === 4 ? ring / 2 : 0), 0, 2 * Math.PI);
        g.fillStyle = colours[k % 4];
        g.fill();
    }
    return c;
}
