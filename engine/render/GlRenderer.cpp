/*
 * Draws a collected RenderFrame with OpenGL: first the cameras, those with a render target ahead
 * of the others, then the UI on top of the screen. Meshes and textures are uploaded the first time
 * a draw needs them and kept by id in _meshes and _textures; a changed version uploads them again,
 * and Collect drops those left unused for long. Lines, particles and UI quads are rebuilt as
 * vertices on the CPU for each pass and streamed through two shared buffers. The methods leave and
 * expect certain GL state, such as depth writes on and culling enabled between passes, so the
 * order of calls matters. Everything here, the destructor included, needs the GL context to be
 * current.
 */
#include "engine/render/GlRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/Texture.h"

#include <epoxy/gl.h>
#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <string>

namespace Engine::Render {

namespace {

// Counted in calls of Render. Collect runs on every 60th frame, so a resource last used in frame
// 10 survives the check at frame 300 (290 frames old) and goes at frame 360 (350 frames old).
constexpr std::int64_t EvictAfterFrames = 300;

// The attribute locations 0 to 3 are repeated as plain numbers in the constructor and in the mesh
// Upload, so they must change together. vLocal hands on the untransformed position, which lets the
// bubble mode measure its radius in mesh units whatever the object's scale.
const char* SceneVertexSource = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColour;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColour;
out vec3 vLocal;
void main()
{
    gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0));
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    vColour = aColour;
    vLocal = aPosition;
}
)";

// Modes: 0 lit, 1 unlit, 2 transparent, 3 bubble disc, 4 particle (texture alpha only).
const char* SceneFragmentSource = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec4 vColour;
in vec3 vLocal;
uniform vec4 uColour;
uniform int uMode;
uniform vec4 uTiling;
uniform float uProgress;
uniform vec4 uProgressColour;
uniform vec3 uLightDirection;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform sampler2D uTexture;
uniform int uFlipV;
out vec4 fragColour;
void main()
{
    vec2 uv = vUv * uTiling.xy + uTiling.zw;
    if (uFlipV == 1) {
        uv.y = 1.0 - uv.y;
    }
    vec4 base = (uProgress >= 0.0 && vUv.y <= uProgress) ? uProgressColour : uColour;
    vec4 colour = base * vColour * texture(uTexture, uv);
    if (uMode == 0) {
        float diffuse = max(dot(normalize(vNormal), -uLightDirection), 0.0);
        colour.rgb *= uAmbient + uLightColour * diffuse;
    } else if (uMode == 3) {
        float r = length(vLocal.xz) / 5.0;
        if (r > 1.0) {
            discard;
        }
        colour.a *= 0.18 + 0.82 * smoothstep(0.8, 1.0, r);
    }
    fragColour = colour;
}
)";

// Maps UI pixels, with the origin at the top left and y running down, to clip space, where y runs
// up. On an 800x600 screen, (0, 0) becomes (-1, 1), (400, 300) becomes (0, 0) and (800, 600)
// becomes (1, -1).
const char* UiVertexSource = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColour;
void main()
{
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
    vUv = aUv;
    vColour = aColour;
}
)";

const char* UiFragmentSource = R"(#version 330 core
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
out vec4 fragColour;
void main()
{
    fragColour = texture(uTexture, vUv) * vColour;
}
)";

// Returns a shader the caller must delete. On failure the shader is deleted first and the driver's
// log, cut to fit 2048 bytes, travels in the exception.
unsigned Compile(GLenum kind, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error(fmt::format("[Renderer]: shader does not compile: {}", log));
    }
    return shader;
}

// Returns a program the caller owns, or throws with the link log.
unsigned Link(const char* vertexSource, const char* fragmentSource)
{
    const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // A shader attached to a program is only marked for deletion, so the program stays usable and
    // the shaders disappear together with it.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == 0) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        glDeleteProgram(program);
        throw std::runtime_error(fmt::format("[Renderer]: shaders do not link: {}", log));
    }
    return program;
}

// Creates an RGBA8 texture and leaves it bound to the active texture unit, so callers that draw
// must bind their own texture afterwards. A null pixels pointer reserves storage with undefined
// contents, which is how render targets are made. No mipmaps are built, hence a minifying filter
// that doesn't use them; the default one would leave the texture incomplete.
unsigned MakeTexture(int width, int height, const std::uint8_t* pixels, bool linear, bool repeat)
{
    GLuint handle = 0;
    glGenTextures(1, &handle);
    glBindTexture(GL_TEXTURE_2D, handle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    return handle;
}

// The numbers must match the uMode branches in SceneFragmentSource. Modes 1 and 2 shade alike
// there; what sets transparent surfaces apart is the blended pass in RenderCamera. Mode 3 cuts the
// mesh to a disc of local radius 5 in the xz plane: alpha is scaled by 0.18 up to radius 4 and
// climbs to full strength at the rim.
int ModeOf(ShaderKind kind)
{
    switch (kind) {
    case ShaderKind::Lit: return 0;
    case ShaderKind::Unlit: return 1;
    case ShaderKind::Transparent: return 2;
    case ShaderKind::Bubble: return 3;
    }
    // Reached only by a value outside the enumeration, which is then drawn as lit.
    return 0;
}

// glReadPixels returns the bottom row first, while an Image starts with the top one. With width 2
// and height 3 a row is 8 bytes, and source row 0 lands at offset 16, the last row. The pixels
// must hold width * height * 4 bytes.
Image FlipRows(int width, int height, std::vector<std::uint8_t> pixels)
{
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> flipped(pixels.size());
    for (int y = 0; y < height; ++y) {
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y * row), row,
                    flipped.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * row));
    }
    return Image(width, height, std::move(flipped));
}

} // namespace

// The text renderer is borrowed, not owned, and may be null; texts are then skipped with a single
// warning. Compile and link errors leave as exceptions, so a constructed renderer has both
// programs working.
GlRenderer::GlRenderer(TextRenderer* text) : _text(text)
{
    _scene.Program = Link(SceneVertexSource, SceneFragmentSource);
    // Locations are looked up once here, as they stay fixed for a linked program. A name the
    // linker dropped gives -1, and GL ignores uniform calls with that location.
    const auto uniform = [&](const char* name) { return glGetUniformLocation(_scene.Program, name); };
    _scene.Model = uniform("uModel");
    _scene.ViewProjection = uniform("uViewProjection");
    _scene.NormalMatrix = uniform("uNormalMatrix");
    _scene.Colour = uniform("uColour");
    _scene.Mode = uniform("uMode");
    _scene.Tiling = uniform("uTiling");
    _scene.Progress = uniform("uProgress");
    _scene.ProgressColour = uniform("uProgressColour");
    _scene.LightDirection = uniform("uLightDirection");
    _scene.LightColour = uniform("uLightColour");
    _scene.Ambient = uniform("uAmbient");
    _scene.Texture = uniform("uTexture");
    _scene.FlipV = uniform("uFlipV");

    _uiProgram = Link(UiVertexSource, UiFragmentSource);
    _uiScreen = glGetUniformLocation(_uiProgram, "uScreen");
    _uiTexture = glGetUniformLocation(_uiProgram, "uTexture");

    // The vertex array object records the layout and which buffer feeds it. Later passes replace
    // the data of the same buffer with glBufferData, so these pointers stay valid and need no
    // second setup. The strides and offsets follow the vertex structs, so changing a struct's
    // fields means changing the matching calls.
    glGenVertexArrays(1, &_dynamicVao);
    glGenBuffers(1, &_dynamicVbo);
    glBindVertexArray(_dynamicVao);
    glBindBuffer(GL_ARRAY_BUFFER, _dynamicVbo);
    const auto stride = static_cast<GLsizei>(sizeof(DynamicVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DynamicVertex, Position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DynamicVertex, Normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DynamicVertex, Uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DynamicVertex, Colour)));

    glGenVertexArrays(1, &_uiVao);
    glGenBuffers(1, &_uiVbo);
    glBindVertexArray(_uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, _uiVbo);
    const auto uiStride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, uiStride, reinterpret_cast<void*>(offsetof(UiVertex, Position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, uiStride, reinterpret_cast<void*>(offsetof(UiVertex, Uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, uiStride, reinterpret_cast<void*>(offsetof(UiVertex, Colour)));
    glBindVertexArray(0);

    // Untextured draws bind this single white pixel, so the same shaders serve them: multiplying
    // by white leaves the colour as it is.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    _white = MakeTexture(1, 1, white, false, true);
    // Particles are soft discs: alpha falls off towards the rim.
    constexpr int Disc = 32;
    // Starts fully white and opaque; the loop below rewrites just the alpha byte, the fourth of
    // each pixel.
    std::vector<std::uint8_t> disc(Disc * Disc * 4, 255);
    for (int y = 0; y < Disc; ++y) {
        for (int x = 0; x < Disc; ++x) {
            // The distance is taken at pixel centres and scaled to -1..1, so column 0 gives
            // -0.96875 and column 31 gives 0.96875, which keeps the disc symmetric.
            const float dx = (static_cast<float>(x) + 0.5f) / Disc * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / Disc * 2.0f - 1.0f;
            // Corners lie further than 1 from the centre, and the clamp keeps them at 0 instead of
            // feeding a negative number to the square root below. That root keeps the middle
            // fuller: halfway to the rim alpha is 0.5, and the stored byte is 180 rather than 127.
            const float alpha = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            disc[static_cast<std::size_t>((y * Disc + x) * 4 + 3)] = static_cast<std::uint8_t>(255.0f * std::sqrt(alpha));
        }
    }
    _particleTexture = MakeTexture(Disc, Disc, disc.data(), true, false);
}

// Must run while the context that created the objects is still current, since GL names mean
// nothing without it.
GlRenderer::~GlRenderer()
{
    for (auto& [id, mesh] : _meshes) {
        glDeleteVertexArrays(1, &mesh.Vao);
        glDeleteBuffers(1, &mesh.Vbo);
        glDeleteBuffers(1, &mesh.Ibo);
    }
    for (auto& [id, texture] : _textures) {
        glDeleteTextures(1, &texture.Handle);
        // A framebuffer and its depth buffer exist just for render targets, and they are created
        // as a pair.
        if (texture.Framebuffer != 0) {
            glDeleteFramebuffers(1, &texture.Framebuffer);
            glDeleteRenderbuffers(1, &texture.Depth);
        }
    }
    glDeleteTextures(1, &_white);
    glDeleteTextures(1, &_particleTexture);
    glDeleteVertexArrays(1, &_dynamicVao);
    glDeleteBuffers(1, &_dynamicVbo);
    glDeleteVertexArrays(1, &_uiVao);
    glDeleteBuffers(1, &_uiVbo);
    glDeleteProgram(_scene.Program);
    glDeleteProgram(_uiProgram);
}

// Returns the GPU copy of a mesh, uploading it when it is new or its version has changed. Code
// that edits vertices or indices must therefore change the version, or the old shape stays on
// screen.
const GlRenderer::GpuMesh& GlRenderer::Upload(const Mesh& mesh)
{
    GpuMesh& gpu = _meshes[mesh.Id()];
    // Stamped before the early return, so a mesh that is drawn but never changes is not evicted by
    // Collect.
    gpu.LastUsed = _frame;
    // A new entry has no vertex array yet, so it is uploaded even if its version happens to equal
    // the mesh's.
    if (gpu.Version == mesh.Version() && gpu.Vao != 0) {
        return gpu;
    }
    // Validation comes before any GL call, so a mesh it rejects by throwing leaves the buffers
    // untouched.
    mesh.Validate();
    if (gpu.Vao == 0) {
        glGenVertexArrays(1, &gpu.Vao);
        glGenBuffers(1, &gpu.Vbo);
        glGenBuffers(1, &gpu.Ibo);
    }
    // The vertex array must be bound before the index buffer, because the index buffer binding is
    // stored in it. It is unbound at the end so that later buffer work cannot alter this mesh.
    glBindVertexArray(gpu.Vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.Vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Vertices.size() * sizeof(Vertex)),
                 mesh.Vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.Ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Indices.size() * sizeof(std::uint32_t)),
                 mesh.Indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, Position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, Normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, Uv)));
    // No per-vertex colour: attribute 3 reads its constant value, set to white before each mesh draw.
    glDisableVertexAttribArray(3);
    glBindVertexArray(0);
    // This is the number of indices, as glDrawElements expects, not the number of triangles.
    gpu.Count = static_cast<int>(mesh.Indices.size());
    gpu.Version = mesh.Version();
    return gpu;
}

// Returns the GPU copy of a texture, creating it or replacing it when the version differs. Filter
// and repeat settings are read just during an upload. For a render target the result also carries
// a framebuffer with colour and depth attached, and making one leaves framebuffer 0 bound.
GlRenderer::GpuTexture& GlRenderer::Upload(const Texture& texture)
{
    GpuTexture& gpu = _textures[texture.Id()];
    gpu.LastUsed = _frame;
    if (gpu.Version == texture.Version() && gpu.Handle != 0) {
        return gpu;
    }
    // The texture object is replaced rather than refilled, so a new size needs no special case. A
    // render target keeps its framebuffer object and has the new texture attached further down.
    if (gpu.Handle != 0) {
        glDeleteTextures(1, &gpu.Handle);
        gpu.Handle = 0;
    }
    gpu.Width = texture.Width();
    gpu.Height = texture.Height();
    gpu.Version = texture.Version();
    if (!texture.IsRenderTarget()) {
        const Image& image = texture.Pixels();
        // An image without pixels becomes one fully transparent pixel, so draws that use it still
        // have a valid texture to bind.
        if (image.Empty()) {
            const std::uint8_t clear[4] = {0, 0, 0, 0};
            gpu.Handle = MakeTexture(1, 1, clear, false, false);
        } else {
            gpu.Handle = MakeTexture(image.Width(), image.Height(), image.Pixels().data(),
                                     texture.Filtering() == Texture::Filter::Linear, texture.Repeat);
        }
        return gpu;
    }
    // Render targets are linear and clamped, whatever the texture's own settings say. Their
    // contents are undefined until a camera clears or draws into them.
    gpu.Handle = MakeTexture(gpu.Width, gpu.Height, nullptr, true, false);
    if (gpu.Framebuffer == 0) {
        glGenFramebuffers(1, &gpu.Framebuffer);
        glGenRenderbuffers(1, &gpu.Depth);
    }
    // Storage is allocated again here because the depth buffer must follow the size of the colour
    // texture.
    glBindRenderbuffer(GL_RENDERBUFFER, gpu.Depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, gpu.Width, gpu.Height);
    glBindFramebuffer(GL_FRAMEBUFFER, gpu.Framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gpu.Handle, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, gpu.Depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        throw std::runtime_error(fmt::format("[Renderer]: render target {}x{} is incomplete", gpu.Width, gpu.Height));
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return gpu;
}

// Draws one whole frame into the back buffer; swapping the buffers is left to the caller. The
// frame counter advances first, so uploads made below are stamped with the current frame, and the
// statistics cover this frame alone.
void GlRenderer::Render(RenderFrame& frame, glm::ivec2 screenSize)
{
    ++_frame;
    _stats = Stats{};
    // A minimised window can report a size of 0, which would otherwise lead to divisions by zero
    // in the aspect ratio and the UI shader.
    screenSize = glm::max(screenSize, glm::ivec2(1));

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screenSize.x, screenSize.y);
    // glClear obeys the scissor rectangle and the depth mask, so both are reset first; a leftover
    // value would leave part of the screen or the depth buffer uncleared. The clear covers the
    // whole screen, so areas no camera's viewport reaches show the background colour.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(frame.BackgroundColour.x, frame.BackgroundColour.y, frame.BackgroundColour.z,
                 frame.BackgroundColour.w);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    // Render targets first, so the screen's cameras and the UI can show them; then by depth.
    _cameraOrder.resize(frame.Cameras.size());
    // The indexes start in frame order and the sort is stable, so cameras of equal depth keep that
    // order. With a screen camera at depth 0, a target camera at 5 and a screen camera at -1, the
    // order drawn is target, -1, 0. Sorting indexes leaves the frame's own list alone.
    std::iota(_cameraOrder.begin(), _cameraOrder.end(), std::size_t{0});
    std::stable_sort(_cameraOrder.begin(), _cameraOrder.end(), [&](std::size_t a, std::size_t b) {
        const bool targetA = frame.Cameras[a].Target != nullptr;
        const bool targetB = frame.Cameras[b].Target != nullptr;
        if (targetA != targetB) {
            return targetA;
        }
        return frame.Cameras[a].Depth < frame.Cameras[b].Depth;
    });
    for (const std::size_t index : _cameraOrder) {
        RenderCamera(frame, frame.Cameras[index], screenSize);
    }
    RenderUi(frame, screenSize);
    // The end of the frame is announced after RenderUi, which is where the text pictures are
    // requested and drawn.
    if (_text != nullptr) {
        _text->EndFrame();
    }
    if (_frame % 60 == 0) {
        Collect();
    }
}

// Draws the scene as one camera sees it, in three steps that depend on each other: opaque meshes
// fill the depth buffer, lines and particles are tested against it, and transparent meshes come
// last. Objects on layers the camera does not see are left out.
void GlRenderer::RenderCamera(const RenderFrame& frame, const Engine::Render::RenderCamera& camera,
                              glm::ivec2 screenSize)
{
    glm::ivec2 surface = screenSize;
    if (camera.Target != nullptr) {
        if (!camera.Target->IsRenderTarget()) {
            Core::Log::Warning("[Renderer]: a camera targets a texture that is not a render target; skipped");
            return;
        }
        // The upload creates the framebuffer on first use. Its size, not the screen's, is the base
        // for the viewport below.
        const GpuTexture& target = Upload(*camera.Target);
        glBindFramebuffer(GL_FRAMEBUFFER, target.Framebuffer);
        surface = {target.Width, target.Height};
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // The viewport is given in fractions of the surface, measured from the bottom left as GL does.
    // On a 1280x720 screen, (0.5, 0, 0.5, 1) becomes x 640, y 0, width 640 and height 720. Sizes
    // are kept at 1 or more so the aspect ratio stays finite.
    const glm::vec4 vp = camera.Viewport;
    const GLint x = static_cast<GLint>(std::lround(vp.x * surface.x));
    const GLint y = static_cast<GLint>(std::lround(vp.y * surface.y));
    const GLsizei width = std::max(1, static_cast<GLsizei>(std::lround(vp.z * surface.x)));
    const GLsizei height = std::max(1, static_cast<GLsizei>(std::lround(vp.w * surface.y)));
    glViewport(x, y, width, height);
    // glClear ignores the viewport, so the scissor confines the clear to this camera's rectangle.
    // Without it a small inset camera would wipe what the others have drawn. Any other clear
    // setting leaves both colour and depth in place.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, width, height);
    glDepthMask(GL_TRUE);
    if (camera.Clear == CameraClear::Colour) {
        glClearColor(camera.ClearColour.x, camera.ClearColour.y, camera.ClearColour.z, camera.ClearColour.w);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (camera.Clear == CameraClear::DepthOnly) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);

    // The aspect ratio comes from the camera's rectangle, not from the surface: the right half of
    // a 1280x720 screen gives 640 / 720, about 0.89.
    const glm::mat4 viewProjection =
        camera.ProjectionMatrix(static_cast<float>(width) / static_cast<float>(height)) * camera.ViewMatrix();
    glUseProgram(_scene.Program);
    glUniformMatrix4fv(_scene.ViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    // Normalising a zero vector would give NaN and spoil the lighting of lit meshes, so a missing
    // direction falls back to straight down. The vector points the way the light travels; the
    // shader negates it.
    const glm::vec3 light = glm::length(frame.Light.Direction) > 1e-6f ? glm::normalize(frame.Light.Direction)
                                                                       : glm::vec3(0.0f, -1.0f, 0.0f);
    glUniform3fv(_scene.LightDirection, 1, glm::value_ptr(light));
    glUniform3fv(_scene.LightColour, 1, glm::value_ptr(frame.Light.Colour));
    glUniform3fv(_scene.Ambient, 1, glm::value_ptr(frame.Light.Ambient));
    glUniform1i(_scene.Texture, 0);
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Triangles that run clockwise on screen are front faces here, the opposite of GL's default,
    // and the others are culled.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);

    // Sets all the uniforms that vary by object on each call, so nothing carries over from the
    // previous mesh or from DrawDynamic. Blending and depth writes are left to the surrounding
    // pass, which lets opaque and transparent meshes share this code.
    const auto drawMesh = [&](const MeshDraw& draw) {
        const Material& material = *draw.Surface;
        const GpuMesh& gpu = Upload(*draw.Shape);
        const glm::vec4 tint = material.GetColour("_Tint", glm::vec4(1.0f));
        glm::vec4 colour = material.Colour * tint;
        colour.w *= material.GetFloat("_Alpha", 1.0f);
        const glm::vec4 tiling = material.GetVector("_Tiling", glm::vec4(1.0f, 1.0f, 0.0f, 0.0f));
        // The inverse transpose keeps normals perpendicular to the surface under uneven scaling,
        // where the model matrix itself would tilt them.
        const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(draw.Model));
        glUniformMatrix4fv(_scene.Model, 1, GL_FALSE, glm::value_ptr(draw.Model));
        glUniformMatrix3fv(_scene.NormalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        glUniform4fv(_scene.Colour, 1, glm::value_ptr(colour));
        glUniform1i(_scene.Mode, ModeOf(material.Shader));
        // A tiling factor of 0 would stretch one texel over the whole mesh, so it is read as 1.
        // The offsets in z and w may be 0.
        glUniform4f(_scene.Tiling, tiling.x == 0.0f ? 1.0f : tiling.x, tiling.y == 0.0f ? 1.0f : tiling.y, tiling.z,
                    tiling.w);
        // A negative progress switches the effect off in the shader. Otherwise fragments whose
        // original v is at most the progress take the progress colour: with 0.25, the lowest
        // quarter of the v range.
        glUniform1f(_scene.Progress, material.HasFloat("_Progress") ? material.GetFloat("_Progress") : -1.0f);
        const glm::vec4 progressColour = material.GetColour("_ProgressColor", glm::vec4(1.0f, 0.85f, 0.3f, 1.0f)) * tint;
        glUniform4fv(_scene.ProgressColour, 1, glm::value_ptr(progressColour));
        unsigned texture = _white;
        // Images are stored top row first and need v flipped, while a render target's rows already
        // run bottom-up. For the white pixel the flip makes no difference.
        int flip = 1;
        if (material.MainTexture) {
            texture = Upload(*material.MainTexture).Handle;
            flip = material.MainTexture->IsRenderTarget() ? 0 : 1;
        }
        glUniform1i(_scene.FlipV, flip);
        glBindTexture(GL_TEXTURE_2D, texture);
        glBindVertexArray(gpu.Vao);
        // This value belongs to the context, not to the mesh's vertex array, and drawing with
        // attribute 3 fed from a buffer, as DrawDynamic does, may leave it undefined.
        glVertexAttrib4f(3, 1.0f, 1.0f, 1.0f, 1.0f);
        glDrawElements(GL_TRIANGLES, gpu.Count, GL_UNSIGNED_INT, nullptr);
        ++_stats.DrawCalls;
        // Three indices make a triangle, so 36 indices count as 12. Lines, particles and the UI
        // add to the draw calls but not to this figure.
        _stats.Triangles += gpu.Count / 3;
    };

    // Opaque meshes are drawn at once in frame order, since the depth test sorts them out.
    // Transparent ones are just noted by index here, because they have to be ordered by distance
    // first.
    _transparent.clear();
    for (std::size_t i = 0; i < frame.Meshes.size(); ++i) {
        const MeshDraw& draw = frame.Meshes[i];
        if (draw.Shape == nullptr || draw.Surface == nullptr || !camera.Sees(draw.Layer)) {
            continue;
        }
        if (draw.Surface->IsTransparent()) {
            _transparent.push_back(i);
        } else {
            drawMesh(draw);
        }
    }

    // Runs after the opaque meshes so those can hide lines and particles. Lines write depth, so a
    // transparent mesh behind one is hidden there; particles do not.
    DrawDynamic(camera, viewProjection, frame);

    // Blended shapes far to near, without writing depth, so nearer ones show through each other.
    const glm::vec3 eye = camera.Position;
    // Compares squared distances, which order the same way as real ones and save the square roots.
    // The distance is measured to each object's origin, the translation column of its matrix, not
    // to its nearest surface.
    std::sort(_transparent.begin(), _transparent.end(), [&](std::size_t a, std::size_t b) {
        const glm::vec3 pa(frame.Meshes[a].Model[3]);
        const glm::vec3 pb(frame.Meshes[b].Model[3]);
        return glm::dot(pa - eye, pa - eye) > glm::dot(pb - eye, pb - eye);
    });
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glUseProgram(_scene.Program);
    for (const std::size_t index : _transparent) {
        drawMesh(frame.Meshes[index]);
    }
    // Depth writes go back on because the next camera's depth clear would do nothing without them.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Builds camera-facing quads for the visible lines and particles in one vertex list and draws it
// with at most two calls. The vertices depend on the camera's position and axes, so the list is
// rebuilt for each camera. It relies on RenderCamera having bound the framebuffer, set the
// viewport and enabled depth testing.
void GlRenderer::DrawDynamic(const Engine::Render::RenderCamera& camera, const glm::mat4& viewProjection,
                             const RenderFrame& frame)
{
    const glm::vec3 forward = camera.Forward();
    const glm::vec3 right = camera.Right();
    const glm::vec3 up = camera.Up();
    const glm::vec3 facing = -forward;

    // Lines: one ribbon quad per segment, widened across the view.
    _dynamic.clear();
    for (const LineDraw& line : frame.Lines) {
        // A line needs two points to have a direction, and one whose range runs past the shared
        // point list is skipped rather than read out of bounds.
        if (!camera.Sees(line.Layer) || line.PointCount < 2 ||
            line.FirstPoint + line.PointCount > frame.LinePoints.size()) {
            continue;
        }
        // Four points give three segments, or four when the line is a loop; the modulo below then
        // joins the last point to the first. Width and colour are blended over segments rather
        // than over length, so long and short segments each take an equal share.
        const std::uint32_t segments = line.Loop ? line.PointCount : line.PointCount - 1;
        const auto at = [&](std::uint32_t segment) {
            return static_cast<float>(segment) / static_cast<float>(segments);
        };
        for (std::uint32_t s = 0; s < segments; ++s) {
            const glm::vec3 a = frame.LinePoints[line.FirstPoint + s];
            const glm::vec3 b = frame.LinePoints[line.FirstPoint + (s + 1) % line.PointCount];
            // In a perspective view the direction to the eye differs from place to place, so it is
            // taken from the segment's midpoint. In an orthographic view it is the same
            // everywhere.
            const glm::vec3 toEye = camera.Orthographic ? facing : camera.Position - 0.5f * (a + b);
            glm::vec3 side = glm::cross(b - a, toEye);
            // The cross product vanishes when both points coincide or the segment points straight
            // at the eye. There is no sideways direction to normalise then, so the segment is left
            // out.
            if (glm::length(side) < 1e-6f) {
                continue;
            }
            // Half the width goes to either side. In a line of four segments with Width 1 and
            // EndWidth 3, the second one runs from t 0.25 to 0.5, so it is 1.5 wide at its start
            // and 2 at its end.
            side = glm::normalize(side) * 0.5f;
            const float t0 = at(s);
            const float t1 = at(s + 1);
            const glm::vec3 sideA = side * glm::mix(line.Width, line.EndWidth, t0);
            const glm::vec3 sideB = side * glm::mix(line.Width, line.EndWidth, t1);
            const glm::vec4 colourA = glm::mix(line.Colour, line.EndColour, t0);
            const glm::vec4 colourB = glm::mix(line.Colour, line.EndColour, t1);
            const DynamicVertex quad[6] = {
                {a - sideA, facing, {0, 0}, colourA}, {b - sideB, facing, {1, 0}, colourB},
                {b + sideB, facing, {1, 1}, colourB}, {a - sideA, facing, {0, 0}, colourA},
                {b + sideB, facing, {1, 1}, colourB}, {a + sideA, facing, {0, 1}, colourA},
            };
            _dynamic.insert(_dynamic.end(), std::begin(quad), std::end(quad));
        }
    }
    // Marks where the lines end and the particles begin in the shared list. Two segments and three
    // particles give 12 and 18 vertices, so the particles are drawn from vertex 12.
    const std::size_t lineVertices = _dynamic.size();
    for (const ParticleDraw& particle : frame.Particles) {
        if (!camera.Sees(particle.Layer)) {
            continue;
        }
        // Spanning the quad with the camera's own right and up axes keeps it parallel to the view
        // plane, so a particle appears as an upright square of side Size.
        const glm::vec3 r = right * (0.5f * particle.Size);
        const glm::vec3 u = up * (0.5f * particle.Size);
        const glm::vec3 p = particle.Position;
        const DynamicVertex quad[6] = {
            {p - r - u, facing, {0, 0}, particle.Colour}, {p + r - u, facing, {1, 0}, particle.Colour},
            {p + r + u, facing, {1, 1}, particle.Colour}, {p - r - u, facing, {0, 0}, particle.Colour},
            {p + r + u, facing, {1, 1}, particle.Colour}, {p - r + u, facing, {0, 1}, particle.Colour},
        };
        _dynamic.insert(_dynamic.end(), std::begin(quad), std::end(quad));
    }
    if (_dynamic.empty()) {
        return;
    }
    glUseProgram(_scene.Program);
    glUniformMatrix4fv(_scene.ViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    // The vertices are already in world space, hence the identity matrices. The white colour,
    // neutral tiling and disabled progress leave just the texture and the vertex colour, and mode
    // 1 ignores the light and the normals.
    const glm::mat4 identity(1.0f);
    const glm::mat3 identity3(1.0f);
    glUniformMatrix4fv(_scene.Model, 1, GL_FALSE, glm::value_ptr(identity));
    glUniformMatrix3fv(_scene.NormalMatrix, 1, GL_FALSE, glm::value_ptr(identity3));
    glUniform4f(_scene.Colour, 1.0f, 1.0f, 1.0f, 1.0f);
    glUniform4f(_scene.Tiling, 1.0f, 1.0f, 0.0f, 0.0f);
    glUniform1f(_scene.Progress, -1.0f);
    glUniform1i(_scene.FlipV, 0);
    glUniform1i(_scene.Mode, 1);
    glBindVertexArray(_dynamicVao);
    glBindBuffer(GL_ARRAY_BUFFER, _dynamicVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_dynamic.size() * sizeof(DynamicVertex)), _dynamic.data(),
                 GL_STREAM_DRAW);
    // Culling is off so that a quad shows whichever way it winds, and it is enabled again below
    // because the transparent meshes that follow rely on it.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (lineVertices > 0) {
        glBindTexture(GL_TEXTURE_2D, _white);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(lineVertices));
        ++_stats.DrawCalls;
    }
    if (_dynamic.size() > lineVertices) {
        // Particles are tested against depth but do not write it. Otherwise the invisible corners
        // of one quad would cut holes into particles drawn after it.
        glDepthMask(GL_FALSE);
        glBindTexture(GL_TEXTURE_2D, _particleTexture);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(lineVertices), static_cast<GLsizei>(_dynamic.size() - lineVertices));
        glDepthMask(GL_TRUE);
        ++_stats.DrawCalls;
    }
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glBindVertexArray(0);
}

// Turns the UI items into triangles in draw order, grouped into batches, and then draws them over
// the finished screen. All vertices and texture uploads are prepared before GL state is set,
// because an upload changes texture and framebuffer bindings.
void GlRenderer::RenderUi(RenderFrame& frame, glm::ivec2 screenSize)
{
    UiDrawList& ui = frame.Ui;
    if (ui.Items().empty()) {
        return;
    }
    const glm::vec2 screen(screenSize);
    // World-space texts are placed with the first camera in frame order that draws to the screen,
    // not the one with the lowest depth. If there is none, those texts are skipped.
    const Engine::Render::RenderCamera* worldCamera = nullptr;
    for (const auto& camera : frame.Cameras) {
        if (camera.Target == nullptr) {
            worldCamera = &camera;
            break;
        }
    }

    _uiVertices.clear();
    _uiBatches.clear();
    // Empty and fully transparent quads are dropped before they can open a batch. The uv vector
    // holds the left, top, right and bottom texture coordinates.
    const auto addQuad = [&](UiRect rect, glm::vec4 uv, glm::vec4 colour, unsigned texture, int clip) {
        if (rect.Width <= 0.0f || rect.Height <= 0.0f || colour.w <= 0.0f) {
            return;
        }
        // A batch is extended just while texture and clip stay the same as in the quad before.
        // Quads are never reordered to merge more, since later ones must cover earlier ones. Two
        // quads with one texture followed by one with another give batches of 12 and 6 vertices.
        if (_uiBatches.empty() || _uiBatches.back().Texture != texture || _uiBatches.back().Clip != clip) {
            _uiBatches.push_back(UiBatch{texture, clip, static_cast<int>(_uiVertices.size()), 0});
        }
        const float x0 = rect.X;
        const float y0 = rect.Y;
        const float x1 = rect.X + rect.Width;
        const float y1 = rect.Y + rect.Height;
        const UiVertex quad[6] = {
            {{x0, y0}, {uv.x, uv.y}, colour}, {{x1, y0}, {uv.z, uv.y}, colour}, {{x1, y1}, {uv.z, uv.w}, colour},
            {{x0, y0}, {uv.x, uv.y}, colour}, {{x1, y1}, {uv.z, uv.w}, colour}, {{x0, y1}, {uv.x, uv.w}, colour},
        };
        _uiVertices.insert(_uiVertices.end(), std::begin(quad), std::end(quad));
        _uiBatches.back().Count += 6;
    };
    // A radial fill: a fan from its pivot to the rect's edge, sampled every few degrees.
    const auto addRadial = [&](const UiQuad& quad, glm::vec4 colour, unsigned texture, int clip, glm::vec4 uv) {
        const UiRect& r = quad.Rect;
        const float fill = std::clamp(quad.FillAmount, 0.0f, 1.0f);
        if (r.Width <= 0.0f || r.Height <= 0.0f || colour.w <= 0.0f || fill <= 0.0f) {
            return;
        }
        // Clamped because the origin indexes the four-entry tables below.
        const int origin = std::clamp(quad.FillOrigin, 0, 3);
        // Pivots (y up, in 0..1 of the rect) and clockwise start angles in degrees, by origin.
        static constexpr glm::vec2 Pivot90[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        static constexpr float Start90[4] = {90, 0, -90, 180};
        static constexpr glm::vec2 Pivot180[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        static constexpr float Start180[4] = {180, 90, 0, -90};
        static constexpr float Start360[4] = {-90, 0, 90, 180};
        glm::vec2 pivot{0.5f, 0.5f};
        float start = Start360[origin];
        float total = 360.0f;
        if (quad.Fill == UiFill::Radial90) {
            pivot = Pivot90[origin];
            start = Start90[origin];
            total = 90.0f;
        } else if (quad.Fill == UiFill::Radial180) {
            pivot = Pivot180[origin];
            start = Start180[origin];
            total = 180.0f;
        }
        // The tables hold the start of a clockwise fill. The other way round, the fill begins at
        // the opposite end of the same arc: for Radial90 with origin 0 the start moves from 90 to
        // 0 degrees, and the sweep turns positive.
        if (!quad.FillClockwise) {
            start -= total;
        }
        const float sweep = (quad.FillClockwise ? -1.0f : 1.0f) * total * fill;
        const glm::vec2 size(r.Width, r.Height);
        const glm::vec2 centre = pivot * size;
        // Local points are measured in pixels from the rect's bottom left with y up, while the UI
        // runs y down. Local (0, 0) therefore lands at the bottom edge, Y + Height, and takes the
        // bottom texture coordinate.
        const auto toVertex = [&](glm::vec2 local) {
            const glm::vec2 t = local / size;
            return UiVertex{{r.X + local.x, r.Y + r.Height - local.y},
                            {uv.x + t.x * (uv.z - uv.x), uv.y + (1.0f - t.y) * (uv.w - uv.y)}, colour};
        };
        // Follows a ray from the pivot and stops at the nearest side of the rect. In a 100x50 rect
        // with a central pivot at (50, 25), angle 0 reaches the right side after 50 pixels, at
        // (100, 25).
        const auto edge = [&](float degrees) {
            const glm::vec2 d(std::cos(glm::radians(degrees)), std::sin(glm::radians(degrees)));
            float t = 1e9f;
            for (int axis = 0; axis < 2; ++axis) {
                // Components close to zero are ignored. The cosine of 90 degrees comes out as a
                // tiny nonzero number, and with a pivot on the left side it could otherwise give a
                // distance of 0 and collapse the fan.
                if (d[axis] > 1e-6f) {
                    t = std::min(t, (size[axis] - centre[axis]) / d[axis]);
                } else if (d[axis] < -1e-6f) {
                    t = std::min(t, -centre[axis] / d[axis]);
                }
            }
            return centre + d * t;
        };
        if (_uiBatches.empty() || _uiBatches.back().Texture != texture || _uiBatches.back().Clip != clip) {
            _uiBatches.push_back(UiBatch{texture, clip, static_cast<int>(_uiVertices.size()), 0});
        }
        // Each slice covers at most 5 degrees. Half of a 90 degree fill sweeps 45 degrees in 9
        // slices, or 27 vertices; a very small fill still gets one slice.
        const int steps = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / 5.0f)));
        glm::vec2 previous = edge(start);
        for (int i = 1; i <= steps; ++i) {
            const glm::vec2 next = edge(start + sweep * static_cast<float>(i) / static_cast<float>(steps));
            _uiVertices.push_back(toVertex(centre));
            _uiVertices.push_back(toVertex(previous));
            _uiVertices.push_back(toVertex(next));
            previous = next;
        }
        _uiBatches.back().Count += steps * 3;
    };

    for (const std::size_t itemIndex : ui.DrawOrder()) {
        const UiDrawList::Item& item = ui.Items()[itemIndex];
        const float alpha = std::clamp(item.Alpha, 0.0f, 1.0f);
        if (item.Type == UiDrawList::Kind::Quad) {
            const UiQuad& quad = ui.Quad(item.Index);
            UiRect rect = quad.Rect;
            glm::vec4 uv = quad.Uv;
            const float fill = std::clamp(quad.FillAmount, 0.0f, 1.0f);
            // The remaining fill kinds go to addRadial, which reads the quad's own rect and
            // amount; the cropping below leaves them alone.
            const bool radial = quad.Fill != UiFill::Horizontal && quad.Fill != UiFill::Vertical;
            // The rect and the texture range are cropped by the same share, so the picture is
            // revealed rather than squeezed. A 200 pixel wide quad filled to 0.25 from the right
            // moves by 150, is 50 wide and has its left u raised from 0 to 0.75.
            if (quad.Fill == UiFill::Horizontal && quad.FillOrigin == 1) {
                rect.X += rect.Width * (1.0f - fill);
                rect.Width *= fill;
                uv.x = uv.z - (uv.z - uv.x) * fill;
            } else if (quad.Fill == UiFill::Horizontal) {
                rect.Width *= fill;
                uv.z = uv.x + (uv.z - uv.x) * fill;
            } else if (quad.Fill == UiFill::Vertical && quad.FillOrigin == 1) {
                rect.Height *= fill;
                uv.w = uv.y + (uv.w - uv.y) * fill;
            } else if (quad.Fill == UiFill::Vertical) {
                rect.Y += rect.Height * (1.0f - fill);
                rect.Height *= fill;
                uv.y = uv.w - (uv.w - uv.y) * fill;
            }
            unsigned texture = _white;
            if (quad.Sprite != nullptr) {
                texture = Upload(*quad.Sprite).Handle;
                // This comes after the cropping, so the cropped range is mirrored with it: v from
                // 0 to 0.25 becomes 1 to 0.75.
                if (quad.Sprite->IsRenderTarget()) {
                    // A render target's rows run bottom-up.
                    uv.y = 1.0f - uv.y;
                    uv.w = 1.0f - uv.w;
                }
            }
            glm::vec4 colour = quad.Colour;
            colour.w *= alpha;
            if (radial) {
                addRadial(quad, colour, texture, item.Clip, uv);
            } else {
                addQuad(rect, uv, colour, texture, item.Clip);
            }
            continue;
        }
        const UiText& text = ui.Text(item.Index);
        if (text.Text.empty()) {
            continue;
        }
        if (_text == nullptr) {
            // The flag keeps the log to one line instead of one for each text and frame.
            if (!_warnedNoText) {
                _warnedNoText = true;
                Core::Log::Warning("[Renderer]: no text renderer; texts are not drawn");
            }
            continue;
        }
        UiRect rect = text.Rect;
        if (text.WorldSpace) {
            if (worldCamera == nullptr) {
                continue;
            }
            // Depth that is not positive has no usable place on the screen, so the text is
            // dropped. Otherwise the projected point becomes the centre of the rect, whose own X
            // and Y are ignored.
            const glm::vec3 at = worldCamera->WorldToScreen(text.WorldPosition, screen);
            if (at.z <= 0.0f) {
                continue;
            }
            rect.X = at.x - rect.Width * 0.5f;
            rect.Y = at.y - rect.Height * 0.5f;
        }
        // A wrap width of 0 stands for text that is not wrapped.
        const int wrap = text.Wrap ? static_cast<int>(rect.Width) : 0;
        const TextRenderer::Rendered& rendered = _text->Render(text.Text, text.FontSize, text.Bold, text.Align, wrap, text.Font);
        if (!rendered.Picture) {
            continue;
        }
        const glm::vec2 size(rendered.Size);
        // The picture keeps its own size and is moved within the rect, not scaled to it. An 80
        // pixel wide text centred in a 200 pixel rect starts 60 pixels in; a text larger than the
        // rect sticks out unless a clip cuts it.
        float x = rect.X;
        if (text.Align == TextAlign::Centre) {
            x = rect.X + 0.5f * (rect.Width - size.x);
        } else if (text.Align == TextAlign::Right) {
            x = rect.X + rect.Width - size.x;
        }
        float y = rect.Y;
        if (text.VerticalAlign == TextVerticalAlign::Middle) {
            y = rect.Y + 0.5f * (rect.Height - size.y);
        } else if (text.VerticalAlign == TextVerticalAlign::Bottom) {
            y = rect.Y + rect.Height - size.y;
        }
        glm::vec4 colour = text.Colour;
        colour.w *= alpha;
        // Whole pixels keep glyphs sharp.
        addQuad(UiRect{std::round(x), std::round(y), size.x, size.y}, glm::vec4(0, 0, 1, 1), colour,
                Upload(*rendered.Picture).Handle, item.Clip);
    }
    if (_uiVertices.empty()) {
        return;
    }

    // The full screen is selected again because the last camera may have left a smaller viewport.
    // Depth testing and culling go off so that draw order alone decides what is on top.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screenSize.x, screenSize.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(_uiProgram);
    glUniform2f(_uiScreen, screen.x, screen.y);
    glUniform1i(_uiTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(_uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, _uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_uiVertices.size() * sizeof(UiVertex)), _uiVertices.data(),
                 GL_STREAM_DRAW);
    for (const UiBatch& batch : _uiBatches) {
        if (batch.Clip >= 0) {
            const UiRect& clip = ui.Clip(batch.Clip);
            glEnable(GL_SCISSOR_TEST);
            // GL measures the scissor from the bottom left, the UI from the top left. On a screen
            // 600 high, a clip at Y 100 with height 200 gets its bottom at 300. Negative sizes
            // become 0, which hides the batch, as glScissor reports an error for them.
            const auto left = static_cast<GLint>(std::floor(clip.X));
            const auto bottom = static_cast<GLint>(std::floor(screen.y - (clip.Y + clip.Height)));
            glScissor(left, bottom, std::max(0, static_cast<GLsizei>(std::ceil(clip.Width))),
                      std::max(0, static_cast<GLsizei>(std::ceil(clip.Height))));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, batch.Texture);
        glDrawArrays(GL_TRIANGLES, batch.First, batch.Count);
        ++_stats.DrawCalls;
        ++_stats.UiBatches;
    }
    // Switched off so that the last clip does not limit later clears or draws.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Call it after Render and before the buffers are swapped, because the back buffer's contents are
// undefined after a swap. The result has its top row first.
Image GlRenderer::ReadScreen(glm::ivec2 screenSize) const
{
    screenSize = glm::max(screenSize, glm::ivec2(1));
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(screenSize.x) * screenSize.y * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, screenSize.x, screenSize.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return FlipRows(screenSize.x, screenSize.y, std::move(pixels));
}

// Reads back what the last camera drew into the target. Upload also counts as a use, so reading a
// target regularly protects it from eviction.
Image GlRenderer::ReadTarget(const Texture& target)
{
    // An ordinary texture has no framebuffer to read from, so asking for one is treated as a
    // programming error.
    if (!target.IsRenderTarget()) {
        throw std::logic_error("[Renderer]: only a render target can be read back");
    }
    const GpuTexture& gpu = Upload(target);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(gpu.Width) * gpu.Height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, gpu.Framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, gpu.Width, gpu.Height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return FlipRows(gpu.Width, gpu.Height, std::move(pixels));
}

// Frees the GPU objects of entries unused for more than EvictAfterFrames frames. The CPU-side
// meshes and textures are not touched, and a mesh or image drawn again later is simply uploaded
// anew; a render target comes back without its old picture.
void GlRenderer::Collect()
{
    std::erase_if(_meshes, [&](const auto& item) {
        const GpuMesh& mesh = item.second;
        if (_frame - mesh.LastUsed <= EvictAfterFrames) {
            return false;
        }
        glDeleteVertexArrays(1, &mesh.Vao);
        glDeleteBuffers(1, &mesh.Vbo);
        glDeleteBuffers(1, &mesh.Ibo);
        return true;
    });
    // The GL objects are deleted inside the predicate, just before their entry goes, since the
    // entry holds the only record of their names.
    std::erase_if(_textures, [&](const auto& item) {
        const GpuTexture& texture = item.second;
        if (_frame - texture.LastUsed <= EvictAfterFrames) {
            return false;
        }
        glDeleteTextures(1, &texture.Handle);
        if (texture.Framebuffer != 0) {
            glDeleteFramebuffers(1, &texture.Framebuffer);
            glDeleteRenderbuffers(1, &texture.Depth);
        }
        return true;
    });
}

} // namespace Engine::Render
