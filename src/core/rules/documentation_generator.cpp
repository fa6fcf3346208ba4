/*
 * Builds the tutorial canvas as a list of nodes, from a table of texts compiled into the program.
 * Small text helpers turn intros, bullets and headed sections into finished bodies while the table
 * is built, which happens once, on first use. Each request then copies the rows into fresh nodes
 * with new ids, and a second pass turns prerequisite titles into those ids. If the caller can
 * measure cards, the measured heights finally set how far apart the grid's rows lie. Table, nodes
 * and heights are matched by index, so their order must stay the same throughout.
 */
#include "documentation_generator.h"

#include "canvas_geometry.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <algorithm>

namespace nodara {

namespace {

// A body is an introductory line, a blank line, then a list or three headed sections; the
// helpers below keep all 31 in that shape.
struct Section {
    QStringView heading; // capitals, without number or colon
    // Shown in this order, indented under the heading; an empty list would leave the heading line
    // alone in its block.
    QList<QStringView> bullets;
};

// Puts one blank line between neighbouring blocks and nothing before the first or after the last,
// so a single block comes back unchanged and an empty list gives an empty string.
QString joined(const QStringList &blocks)
{
    // Two newlines are needed: the first ends the block's last line, the second makes the empty
    // line. One alone would run an intro straight into its list.
    return blocks.join(QStringLiteral("\n\n"));
}

// The last step of the three body builders. The list is taken by value because the closing is
// added to it, which leaves the caller's own list as it was.
QString withClosing(QStringList blocks, QStringView closing)
{
    // A builder called without a closing passes an empty view. Appending it anyway would add an
    // empty block, and the body would then end in a stray blank line.
    if (!closing.isEmpty())
        blocks.append(closing.toString());
    return joined(blocks);
}

// Makes the intro one block and the whole list another, so bullets sit on adjacent lines. An intro
// "A:" with bullets "x" and "y" and closing "Z." gives "A:", an empty line, "• x", "• y", an empty
// line, "Z.".
QString bulletBody(QStringView intro, const QList<QStringView> &bullets, QStringView closing = {})
{
    QStringList lines;
    // The views are copied into strings of their own here, so the body stays valid after the
    // argument lists are gone.
    for (const QStringView bullet : bullets)
        lines.append(QStringLiteral("• ") + bullet.toString());
    // With no bullets the joined list is an empty string but still counts as a block, so the intro
    // would be followed by a separator with nothing after it.
    return withClosing({intro.toString(), lines.join(u'\n')}, closing);
}

// Like bulletBody, but each line starts with its place in the list. Node Anatomy passes seven
// items, which come out as 1 to 7, and its intro says seven in words: adding an item there means
// changing that text too.
QString numberedBody(QStringView intro, const QList<QStringView> &items, QStringView closing = {})
{
    QStringList lines;
    // The index starts at 0 and the printed number at 1, so the item at index 2 of Node Anatomy
    // reads "3. Tags: ...". The number is filled in first and the text last: a "%1" inside an item
    // would therefore stay as written instead of being taken for a placeholder.
    for (qsizetype i = 0; i < items.size(); ++i)
        lines.append(QStringLiteral("%1. %2").arg(i + 1).arg(items[i]));
    return withClosing({intro.toString(), lines.join(u'\n')}, closing);
}

// Makes every section a block of its own, so blank lines separate the sections as well as the
// intro and the closing. For Creating Nodes the second block is "1. RIGHT-CLICK METHOD:" with
// three indented bullets below it, and the fifth is the closing line.
QString sectionBody(QStringView intro, const QList<Section> &sections, QStringView closing = {})
{
    // A check for whoever edits the table: a row with two or four sections stops a debug build the
    // first time the table is built. Where asserts are compiled out, the loop below numbers
    // however many sections it gets.
    Q_ASSERT(sections.size() == 3);
    QStringList blocks{intro.toString()};
    for (qsizetype i = 0; i < sections.size(); ++i) {
        // The heading line opens the block's own list of lines. The loop index supplies the
        // number, so moving a section within its row renumbers it without touching its text.
        QStringList lines{QStringLiteral("%1. %2:").arg(i + 1).arg(sections[i].heading)};
        // The three leading spaces match the three characters of "1. ", which sets the bullets in
        // under their heading. They are part of the stored text, not styling applied later.
        for (const QStringView bullet : sections[i].bullets)
            lines.append(QStringLiteral("   • ") + bullet.toString());
        blocks.append(lines.join(u'\n'));
    }
    return withClosing(blocks, closing);
}

// One row of the table, in the form it is written in the source. The views point at string
// literals, which live as long as the program, so rows can be kept and copied without owning that
// text. A view of a temporary string would dangle once the table is built.
struct Entry {
    // Doubles as the key by which other rows name this one, so it must be unique: of two equal
    // titles the later row's id would replace the earlier one's in the lookup. Renaming a title
    // means changing each dependsOn that names it.
    QStringView title;
    // Top-left corner in canvas units. The columns at x 100, 400 and 700 leave 100 between boxes
    // 200 wide; rows 200 apart leave 50 below a box 150 high. For nodes in the grid y is only a
    // starting value once card heights are known, while x is final.
    QPointF position;
    quint32 color;
    // A row can name one prerequisite at most, although a node's dependencies are a list. The
    // spelling must match the other row's title exactly, capitals and punctuation included, as in
    // "What are Nodes?".
    QStringView dependsOn; // the title of the prerequisite; empty for none
    QList<QStringView> tags;
    QStringView goal;
    // The one text put together at run time, hence a string that owns its characters and not a
    // view. Some bodies quote limits that the canvas rules define, such as the smallest canvas of
    // 500 by 500 (kMinCanvasSide) and the zoom limit of 500% (a scale of 5), so a change there has
    // to be repeated here.
    QString body;
};

// One table row per node reads better than one field per line.
// clang-format off
QList<Entry> buildEntries()
{
    // Row order matters beyond reading: a node's index decides its row in layOutGrid, counted in
    // steps of kGridColumns from kFirstGridNode. The entries after "Yo!" are therefore written
    // left to right, three for each y. An entry inserted in the middle shifts those after it into
    // other grid rows while they keep their own x, so positions have to be revised from there on.
    // Prerequisites may stand anywhere in the table, since titles are resolved after all nodes
    // exist.
    return {
        {u"Yo!", {1200, 600}, 0xFF536DFE, {}, {u"To-Do", u"Final Touches"}, u"Launch the MVP",
         QStringLiteral("Heads-up: this tutorial is still being revised, so a few of its details "
                        "may not be fully accurate yet.")},

        {u"Welcome to Nodara", {100, 100}, 0xFF673AB7, {}, {u"introduction", u"getting-started"},
         u"Understand what Nodara is and how nodes work",
         QStringLiteral(
             "Nodara is a node-based thinking tool for visualizing and organizing your ideas, "
             "projects and knowledge.\n\n"
             "Each rectangle on this canvas is a node: a container for a single thought, task or "
             "concept. Connect nodes through their dependencies and they grow into a web of ideas "
             "that you can explore, rearrange and refine.")},

        {u"What are Nodes?", {400, 100}, 0xFF2196F3, u"Welcome to Nodara", {u"concepts", u"basics"},
         u"Learn the basic unit of information in Nodara",
         bulletBody(u"A node is the basic unit of information in Nodara:",
                    {u"Keep one idea per node, so the map stays clear and easy to rearrange",
                     u"Every node has a title and content, plus optional details such as a goal, "
                     u"tags, links and a date range",
                     u"Give nodes their own colors to group related ideas",
                     u"Link nodes through dependencies to show how ideas build on each other",
                     u"Click a node to see all of its details"})},

        {u"Node Anatomy", {700, 100}, 0xFF009688, u"What are Nodes?", {u"concepts", u"ui"},
         u"Understand all the components of a node",
         numberedBody(
             u"A node card can show seven elements:",
             {u"Title: the node's name, in bold at the top of the card",
              u"Content: the main text, previewed in up to three lines",
              u"Tags: small chips that categorize the node",
              u"Links: web addresses and linked files or folders, one per row",
              u"Dependencies: \"Depends on:\" chips naming the nodes this one builds on",
              u"Goal: the purpose of the node, in a box at the bottom of the card",
              u"Completion: a done node shows a struck-through title and a green check"},
             u"A node with a date range also shows its duration in a small badge under the "
             u"title.")},

        {u"The Canvas", {100, 300}, 0xFF4CAF50, u"Welcome to Nodara", {u"interface", u"navigation"},
         u"Navigate and interact with the canvas effectively",
         bulletBody(u"The canvas is the workspace where your nodes live:",
                    {u"Pan by dragging empty space with the hand tool (H), or by dragging with the "
                     u"right or middle mouse button",
                     u"Zoom with the mouse wheel or a pinch on a touchpad",
                     u"Right-click the canvas to create a node or add a comment right there",
                     u"The grid helps you line nodes up; switch it off in the Canvas settings",
                     u"The minimap in the bottom-right corner shows the whole canvas at a glance",
                     u"The side bar on the left lists every node and can be searched and "
                     u"filtered"})},

        {u"Creating Nodes", {400, 300}, 0xFFFF9800, u"The Canvas", {u"creation", u"basics"},
         u"Master different ways to create new nodes",
         sectionBody(
             u"There are two ways to create a node:",
             {{u"RIGHT-CLICK METHOD",
               {u"Right-click an empty spot on the canvas",
                u"Choose \"Create Node Here\"",
                u"The new node is placed exactly where you clicked"}},
              {u"TOOLBAR METHOD",
               {u"Press Node in the top bar (a plus icon when the window is narrow)",
                u"The new node starts near the top-left corner of the canvas; drag it wherever "
                u"you like"}},
              {u"KEYBOARD SHORTCUT",
               {u"There is no Ctrl+N shortcut yet",
                u"Use the Node button or a right-click instead"}}},
             u"Every way opens the node editor, where you fill in the node before it appears.")},

        {u"Node Details Dialog", {700, 300}, 0xFFE91E63, u"Creating Nodes", {u"creation", u"ui"},
         u"Understand all options when creating nodes",
         bulletBody(
             u"The node editor offers these fields:",
             {u"Node Title (required): a short name for the node",
              u"Goal (optional): what the node should achieve",
              u"Content (required): the main text of the node",
              u"URL (optional): a web address starting with http:// or https://",
              u"Tags: pick from the project's tags, which you edit with the Tags button",
              u"Color: one of eight colors; a node without a pick is deep purple",
              u"Link File / Folder: attach files or folders from your computer",
              u"Depends on: tick the nodes this node builds on",
              u"Create Initial Connection: switch it on while creating to pick dependencies "
              u"straight away"},
             u"An optional Timeline / Duration takes a date range and shows how many days the "
             u"node spans.")},

        {u"Editing Nodes", {100, 500}, 0xFF3F51B5, u"Creating Nodes", {u"editing", u"workflow"},
         u"Learn how to modify existing nodes",
         sectionBody(
             u"To change a node after creating it:",
             {{u"CLICK ON THE NODE",
               {u"A single click on a node card opens its details",
                u"Press the pencil button in the header to edit"}},
              {u"CONTEXT MENU",
               {u"The right-click menu only creates nodes and comments; it has no edit entry",
                u"Click the node itself to change it"}},
              {u"DETAILS VIEW",
               {u"The details panel shows everything the node holds",
                u"The pencil button opens the editor with every field filled in",
                u"Press Update Node to keep your changes"}}},
             u"Every way leads to the same node editor you used to create the node.")},

        {u"Deleting Nodes", {400, 500}, 0xFFF44336, u"Editing Nodes", {u"editing", u"management"},
         u"Safely remove nodes you no longer need",
         sectionBody(
             u"To remove a node you no longer need:",
             {{u"CONTEXT MENU METHOD",
               {u"The right-click menu has no delete entry",
                u"Delete from the node's details instead"}},
              {u"DETAILS VIEW METHOD",
               {u"Click the node to open its details",
                u"Press the bin button in the header",
                u"Confirm with Delete in the \"Confirm Delete\" dialog"}},
              {u"KEYBOARD METHOD",
               {u"The Delete key does not remove nodes, so a stray key press cannot lose work",
                u"Always delete through the details view"}}},
             u"Warning: once you save, a deleted node is gone for good, and nodes that depended "
             u"on it lose their arrow and show \"Depends on: (unknown)\".")},

        {u"Node Connections", {700, 500}, 0xFF00BCD4, u"Node Anatomy",
         {u"relationships", u"visualization"}, u"Understand how nodes relate to each other",
         bulletBody(
             u"Connections show how nodes relate to each other:",
             {u"A dependency runs from the prerequisite to the node that depends on it",
              u"Each one is drawn as a curved line with an arrow pointing at the dependent node",
              u"Switch on Animation in the Canvas settings to see markers flow along them",
              u"Double-click a \"Depends on:\" chip on a card to jump to that prerequisite",
              u"Connections follow their nodes live while you drag them",
              u"To remove a connection, edit the dependent node and untick the dependency"})},

        {u"Creating Connections", {100, 700}, 0xFF03A9F4, u"Node Connections",
         {u"relationships", u"workflow"}, u"Link nodes to show dependencies",
         sectionBody(
             u"Connections are made in the node editor:",
             {{u"DURING CREATION",
               {u"Switch on \"Create Initial Connection\"",
                u"Tick the nodes the new node depends on; search by title or content to find "
                u"them"}},
              {u"EDITING EXISTING",
               {u"Open a node's details and press the pencil button",
                u"Tick or untick nodes under \"Depends on (Optional)\", then press Update Node"}},
              {u"VISUAL METHOD (FUTURE FEATURE)",
               {u"Drawing a connection by dragging from one node to another is planned",
                u"Until then, use the node editor"}}},
             u"Connections are directional: the arrow always points from the prerequisite to the "
             u"node that depends on it.")},

        {u"Navigation Basics", {400, 700}, 0xFFFFC107, u"The Canvas", {u"navigation", u"ui"},
         u"Move around the canvas with ease",
         sectionBody(
             u"Moving around the canvas:",
             {{u"PANNING",
               {u"Choose the hand tool (H) and drag the canvas",
                u"Or hold Space to pan for a moment; letting go brings back your tool",
                u"Dragging with the right or middle mouse button pans with either tool"}},
              {u"ZOOMING",
               {u"Turn the mouse wheel to zoom around the pointer",
                u"The zoom buttons above the minimap zoom around the middle of the view",
                u"You can zoom in up to 500%"}},
              {u"CENTERING",
               {u"Click a node in the side bar to bring it into view at 100% zoom",
                u"Double-click a \"Depends on:\" chip to center that node in the window",
                u"Nodara remembers each project's view when you save or leave"}}})},

        {u"Sidebar Navigation", {700, 700}, 0xFFCDDC39, u"Navigation Basics",
         {u"navigation", u"search"}, u"Find and jump to specific nodes quickly",
         sectionBody(
             u"The side bar on the left helps you find nodes quickly:",
             {{u"SEARCH",
               {u"Type in \"Search nodes\" to filter by title and content",
                u"Narrow the list with All, Active or Done and with the duration filter"}},
              {u"SORTING",
               {u"The button next to \"All Nodes\" switches between creation order and A to Z",
                u"Titles that are whole numbers sort by value, so 9 comes before 10"}},
              {u"QUICK NAVIGATION",
               {u"Click a node in the list to jump straight to it",
                u"Drag the side bar's right edge to resize it; Nodara remembers the width"}}})},

        {u"Using Tags", {100, 900}, 0xFFFF5722, u"Node Details Dialog",
         {u"organization", u"management"}, u"Categorize nodes with custom tags",
         sectionBody(
             u"Tags let you categorize nodes:",
             {{u"ADDING TAGS",
               {u"Press Tags in the top bar to edit the project's list of tags",
                u"In the node editor, select the tag chips that apply"}},
              {u"MANAGING TAGS",
               {u"In \"Edit Tags\", use Add Tag, type to rename, and the bin button to remove",
                u"Removing a tag from the list leaves it on the nodes that already carry it",
                u"The list is stored with the project when you press Save"}},
              {u"BENEFITS",
               {u"Tags show as chips on every card",
                u"Use them to mark phases, owners or topics across the whole map"}}})},

        {u"Color Coding", {400, 900}, 0xFF9C27B0, u"Node Details Dialog",
         {u"organization", u"visualization"}, u"Use colors effectively for organization",
         sectionBody(
             u"Colors make a busy map readable:",
             {{u"ASSIGNING COLORS",
               {u"The node editor offers eight predefined colors",
                u"Click a swatch to choose it; a new node without a pick is deep purple"}},
              {u"VISUAL BENEFITS",
               {u"A node's color tints its card's border, its goal box and the arrows that "
                u"leave it",
                u"Nodes of one color stand out as a group, on the canvas and in the minimap"}},
              {u"CONSISTENCY TIPS",
               {u"Give each color one meaning, such as a phase or a team",
                u"Keep the same meanings across your projects"}}})},

        {u"File and URL Links", {700, 900}, 0xFF795548, u"Node Details Dialog",
         {u"integration", u"files"}, u"Connect nodes to external resources",
         sectionBody(
             u"Nodes can point to resources outside Nodara:",
             {{u"ADDING FILES",
               {u"In the node editor, press \"Add File or Folder\"",
                u"Choose Pick File or Pick Folder; add as many as you need"}},
              {u"ADDING URLS",
               {u"Enter a web address in the URL field",
                u"It must start with http:// or https://"}},
              {u"ACCESSING LINKS",
               {u"Links show on the card with a link, file or folder icon",
                u"Click the node, then a row under \"Files & Folders:\" or \"URLs:\" to open it "
                u"with its default application or browser"}}})},

        {u"Project Management", {100, 1100}, 0xFF607D8B, {}, {u"projects", u"management"},
         u"Organize work into separate projects",
         sectionBody(
             u"Nodara keeps all your projects in one library:",
             {{u"DASHBOARD",
               {u"Lists every project with its status, node count and times",
                u"Search by name, sort by name or by last change, and see how many projects are "
                u"active or completed"}},
              {u"PROJECT METADATA",
               {u"Each project has a name, a status (Active, On Hold or Completed), its creation "
                u"time and its last change",
                u"Change the status right in the table; rename or delete from the three-dot "
                u"menu"}},
              {u"WORKFLOW",
               {u"Create a project, choose where to save it, and it opens in the editor",
                u"Projects are saved as .nodx files",
                u"Open, rename or delete projects from the dashboard"}}})},

        {u"Saving Projects", {400, 1100}, 0xFF00BCD4, u"Project Management",
         {u"projects", u"persistence"}, u"Keep your work safe with proper saving",
         sectionBody(
             u"Saving keeps your work safe:",
             {{u"AUTO-SAVE",
               {u"Nodara does not save nodes automatically: changes stay in the editor until you "
                u"save",
                u"It does remember your view of each project and the side bar's width"}},
              {u"MANUAL SAVE",
               {u"Press Save in the top bar to write the project to its .nodx file",
                u"A project without a file, such as this tutorial, first asks where to save it",
                u"Exit offers \"Save and Exit\", so leaving never has to lose work"}},
              {u"FILE LOCATIONS",
               {u"Each project lives in the .nodx file you chose when you created it",
                u"The library of projects and the settings are kept in your documents folder"}}})},

        {u"Import and Export", {700, 1100}, 0xFF009688, u"Saving Projects",
         {u"projects", u"sharing"}, u"Transfer projects between systems",
         sectionBody(
             u"Projects travel as .nodx files:",
             {{u"EXPORTING",
               {u"Every save writes the whole project to its .nodx file",
                u"Copy that file to share the project or to move it to another computer"}},
              {u"IMPORTING",
               {u"Press Import Project on the dashboard and pick a .nodx file",
                u"Importing a project that is already in the library replaces that entry instead "
                u"of adding a copy"}},
              {u"BACKUP TIPS",
               {u"Keep copies of your .nodx files in a backed-up or synced folder",
                u"Deleting a project from the dashboard leaves its file on disk"}}})},

        {u"Completion Tracking", {100, 1300}, 0xFF4CAF50, {}, {u"productivity", u"tracking"},
         u"Monitor progress on your tasks",
         sectionBody(
             u"Mark nodes as done to track progress:",
             {{u"MARKING COMPLETE",
               {u"Click a node and switch \"Completed:\" on",
                u"Switch it off again to reopen the node"}},
              {u"VISUAL INDICATORS",
               {u"A done node shows a struck-through title, a green check and a dimmed card",
                u"The side bar marks it \"Completed\", and its Done filter lists only done nodes"}},
              {u"DEPENDENCY EFFECTS",
               {u"Completing a node does not change the nodes that depend on it",
                u"Arrows stay in place; on a done node the \"Depends on:\" chips are struck "
                u"through"}}})},

        {u"Goals Feature", {400, 1300}, 0xFFFF9800, {}, {u"productivity", u"planning"},
         u"Define clear objectives for work",
         sectionBody(
             u"Goals say what a node is for:",
             {{u"ADDING GOALS",
               {u"Fill in \"Goal (Optional)\" in the node editor",
                u"One sentence about what the node should achieve is enough"}},
              {u"BENEFITS",
               {u"Goals turn notes into clear objectives",
                u"They make it easy to tell when a node can be marked complete"}},
              {u"VISUALIZATION",
               {u"The goal shows at the bottom of the card as \"Goal: \" and its text",
                u"The details view shows it in a box with a task icon"}}})},

        {u"Canvas Customization", {700, 1300}, 0xFFE91E63, {}, {u"customization", u"ui"},
         u"Make the workspace suit your preferences",
         sectionBody(
             u"Make the canvas your own:",
             {{u"GRID TOGGLE",
               {u"Open Canvas in the top bar and switch Show Grid",
                u"The same dialog sets a blur effect behind the cards and the canvas size, at "
                u"least 500 by 500"}},
              {u"BACKGROUND COLOR",
               {u"Press Color and choose one of twelve backgrounds",
                u"\"Reset to Default\" brings back the original dark color; every opening of a "
                u"project starts with it"}},
              {u"FLOW ANIMATION",
               {u"Switch on Animation to send markers along the connections",
                u"Animation Speed is the time one run takes, so higher values are slower"}}})},

        {u"Mini-Map Navigation", {100, 1500}, 0xFF3F51B5, u"Navigation Basics",
         {u"navigation", u"visualization"}, u"Gain overview perspective of your work",
         sectionBody(
             u"The minimap gives you an overview:",
             {{u"LOCATION",
               {u"It sits in the bottom-right corner of the canvas, under the zoom buttons",
                u"Press Map in the top bar to hide or show both"}},
              {u"FEATURES",
               {u"It shows the whole canvas, each node as a dot in its color",
                u"Dependencies appear as thin lines between the dots"}},
              {u"INTERACTION",
               {u"The minimap is a picture only and does not respond to clicks",
                u"Move around with the zoom buttons above it, the mouse wheel or the side "
                u"bar"}}})},

        {u"Troubleshooting Guide", {400, 1500}, 0xFFF44336, {}, {u"support", u"help"},
         u"Resolve common technical issues",
         sectionBody(
             u"Common problems and their fixes:",
             {{u"NODES NOT MOVING SMOOTHLY",
               {u"Switch off Blur Effect and Animation in the Canvas settings on slower computers",
                u"Nodes stop at the edge of the canvas; make the canvas larger if you need room",
                u"With the select tool, dragging from empty canvas draws a selection box: grab "
                u"the card itself"}},
              {u"CONNECTIONS NOT UPDATING",
               {u"An arrow appears only while both nodes exist; a deleted prerequisite shows "
                u"\"Depends on: (unknown)\"",
                u"Edit the node and tick the right dependency again"}},
              {u"FILES NOT OPENING",
               {u"\"Does it exist?\" means the file or folder was moved or deleted: link it "
                u"again",
                u"\"No app associated\" means no program on your computer opens that kind of "
                u"file"}}})},

        {u"Tips and Tricks", {700, 1500}, 0xFFFFC107, {}, {u"productivity", u"advanced"},
         u"Work more efficiently with Nodara",
         sectionBody(
             u"Work faster with these tips:",
             {{u"KEYBOARD SHORTCUTS",
               {u"V chooses the select tool, H the hand tool",
                u"Hold Space to pan for a moment, then let go to return to your tool",
                u"Shortcuts pause while you type in a text field"}},
              {u"WORKFLOW OPTIMIZATIONS",
               {u"Right-click where a node belongs so it starts in the right place",
                u"Drag a box around several nodes to move them together",
                u"Right-click and choose \"Add a Comment\" to annotate an area of the map"}},
              {u"VISUAL HIERARCHY",
               {u"Put central ideas in the middle and details around them",
                u"Use colors for categories and goals for the nodes that matter most"}}})},

        {u"Workflow Optimization", {100, 1700}, 0xFF673AB7, u"Tips and Tricks",
         {u"productivity", u"workflow"}, u"Develop efficient working habits",
         sectionBody(
             u"Good habits keep large maps manageable:",
             {{u"BATCH OPERATIONS",
               {u"With the select tool, drag on empty canvas to select several nodes",
                u"Drag any selected node to move the whole group; click empty canvas to clear "
                u"the selection"}},
              {u"SPATIAL ORGANIZATION",
               {u"Keep related nodes close together and let the arrows run from left to right",
                u"Use comment boxes as labels for areas of the map"}},
              {u"REGULAR MAINTENANCE",
               {u"Mark finished nodes complete and delete the ones you no longer need",
                u"Save often, and keep the tag list tidy"}}})},

        {u"Mind Mapping Techniques", {400, 1700}, 0xFF2196F3, u"Welcome to Nodara",
         {u"techniques", u"thinking"}, u"Master mind mapping approaches",
         sectionBody(
             u"Approaches that make mind maps work:",
             {{u"CENTRAL CONCEPT",
               {u"Start with one node that names your main topic",
                u"Place it where the map has room to grow in every direction"}},
              {u"RADIAL THINKING",
               {u"Add related ideas around the center and connect them back to it",
                u"Branch out further as each idea grows"}},
              {u"ITERATIVE REFINEMENT",
               {u"Rearrange, merge and rename nodes as your understanding improves",
                u"Add goals and completion marks to turn the map into a plan"}}})},

        {u"Project Planning", {700, 1700}, 0xFF009688, u"Project Management",
         {u"planning", u"projects"}, u"Plan complex projects visually",
         sectionBody(
             u"Plan a complex project visually:",
             {{u"BREAKDOWN APPROACH",
               {u"Split the project into phases, then each phase into tasks",
                u"Give every task its own node with a clear goal"}},
              {u"DEPENDENCY MAPPING",
               {u"Connect each task to the tasks it waits for",
                u"The arrows then show the order in which the work can happen"}},
              {u"RESOURCE TRACKING",
               {u"Use tags for owners or teams and date ranges for schedules",
                u"The side bar's duration filter finds short and long tasks"}}})},

        {u"Knowledge Management", {100, 1900}, 0xFF4CAF50, u"Using Tags",
         {u"knowledge", u"organization"}, u"Build and maintain knowledge bases",
         sectionBody(
             u"Build a knowledge base that lasts:",
             {{u"PERSONAL KNOWLEDGE",
               {u"Capture one fact, note or source per node",
                u"Link files and web pages to the notes they support"}},
              {u"TEAM KNOWLEDGE",
               {u"Share a project's .nodx file so that others can import it",
                u"Agree on tags so that everyone finds things the same way"}},
              {u"LONG-TERM RETENTION",
               {u"Revisit your maps and connect new notes to old ones",
                u"Search the side bar to find what you wrote months ago"}}})},

        {u"Collaboration Features", {400, 1900}, 0xFFFF9800, u"Import and Export",
         {u"collaboration", u"teams"}, u"Enable effective teamwork",
         sectionBody(
             u"Nodara runs on your own computer, without accounts or online sync, but you can "
             u"still work with others:",
             {{u"FILE SHARING",
               {u"Send a project's .nodx file by email or through a shared folder",
                u"The receiver adds it with Import Project"}},
              {u"TEAM WORKFLOWS",
               {u"Agree who edits a file at a time: importing a project that is already in the "
                u"library replaces that entry, it does not merge changes",
                u"Use the statuses on the dashboard to show which projects are active"}},
              {u"FEEDBACK INTEGRATION",
               {u"Reviewers can leave comment boxes next to the nodes they discuss",
                u"A tag such as \"review\" marks the nodes that need attention"}}})},

        {u"Advanced Features", {700, 1900}, 0xFF9C27B0, u"Tips and Tricks",
         {u"advanced", u"features"}, u"Master all Nodara capabilities",
         sectionBody(
             u"Once the basics feel natural:",
             {{u"CUSTOM TEMPLATES",
               {u"Nodara has no built-in templates yet",
                u"Keep a well-organized project as a reference and copy its structure into new "
                u"ones"}},
              {u"POWER USER TECHNIQUES",
               {u"Hold Space with the select tool to pan without losing your selection",
                u"Combine the side bar's search with its status and duration filters",
                u"Double-click \"Depends on:\" chips to walk along a chain of prerequisites"}},
              {u"FUTURE ENHANCEMENTS",
               {u"Under consideration: drawing a connection by dragging from one node to "
                u"another",
                u"Under consideration: more keyboard shortcuts, such as for creating and "
                u"deleting nodes"}}})},
    };
}
// clang-format on

const QList<Entry> &entries()
{
    // Built on the first call and kept until the program ends; C++ guarantees that this happens
    // once even if threads arrive together. Later calls skip the joining of all those texts.
    static const QList<Entry> list = buildEntries();
    return list;
}

} // namespace

// Runs in a fixed order: create every node and note its id, link prerequisites, then measure and
// lay out. Linking needs all ids, and measuring needs the links, so the steps cannot be swapped.
// Each call makes new ids, so two calls give two separate sets of nodes. Without a height callback
// the nodes keep the table's positions.
QList<NodeModel> DocumentationGenerator::documentationNodes(const CardHeights &cardHeights)
{
    const QList<Entry> &table = entries();
    // Lives for this call only, since the ids it holds are new each time. Its keys are views of
    // the table's titles, not copies, which works because those literals outlive the hash.
    QHash<QStringView, QString> idByTitle;
    QList<NodeModel> nodes;
    nodes.reserve(table.size());
    for (const Entry &entry : table) {
        NodeModel node;
        // A random UUID in its plain 36-character form, without the braces Qt would add by
        // default. Dependencies refer to a node by this value and not by its title, which serves
        // as a key only while the nodes are being built.
        node.setId(QUuid::createUuid().toString(QUuid::WithoutBraces));
        node.setTitle(entry.title.toString());
        node.setBody(entry.body);
        node.setPosition(entry.position);
        node.setColor(entry.color);
        // The table holds views and the node takes strings, so the tags are copied one by one, in
        // the order the row gives them.
        QList<QString> tags;
        for (const QStringView tag : entry.tags)
            tags.append(tag.toString());
        node.setTags(tags);
        node.setGoal(entry.goal.toString());
        // Must come before the move below: after it the local node no longer holds a dependable
        // id. The key is the row's view of the literal, so it does not depend on the node that is
        // about to be moved.
        idByTitle.insert(entry.title, node.id());
        // One append per row, with no row skipped, keeps nodes[i] and table[i] the same entry; the
        // linking loop relies on that.
        nodes.append(std::move(node));
    }
    // Prerequisites are named by title in the table; the nodes refer to them by id.
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        // Rows without a prerequisite keep the dependencies a new node starts with. For the others
        // the title is looked up: "What are Nodes?" names "Welcome to Nodara" and gets a list
        // holding that node's id. The lookup returns an empty string for a title it does not know
        // and reports nothing, so a misspelt name would become a dependency on an empty id.
        if (!table[i].dependsOn.isEmpty())
            nodes[i].setDependencies({idByTitle.value(table[i].dependsOn)});
    }
    // Measured once the cards' dependency chips can name their prerequisites.
    if (cardHeights)
        layOutGrid(nodes, cardHeights(nodes));
    return nodes;
}

// Walks the grid row by row with a running y: every card of a row gets the same y, then y moves
// past the tallest of them. heights[i] belongs to nodes[i], and surplus heights are ignored. Nodes
// before kFirstGridNode take no part and keep their position, whatever their height. After a row
// at y 100 with cards 180, 240 and 160 high, the next row starts at 340 plus kRowGap.
void DocumentationGenerator::layOutGrid(QList<NodeModel> &nodes, const QList<double> &heights)
{
    // Columns stay where the table puts them; rows move down as far as the cards above need.
    if (nodes.size() <= kFirstGridNode)
        return;
    // The first grid node fixes where the grid begins, so its row starts where the table put it
    // and the later rows follow from there. The y values of the other grid nodes are not read. The
    // guard above makes sure this node exists.
    double y = nodes.at(kFirstGridNode).position().y();
    // row is the index of a grid row's first node. The nodes after it fill up the row, whatever
    // their x, so the list order and not the position decides who shares a row.
    for (qsizetype row = kFirstGridNode; row < nodes.size(); row += kGridColumns) {
        // Starts each row at the nominal box height of 150, so lower cards do not pull the next
        // row up into the box that hit tests and the marquee use for a node. Cards of 90, 110 and
        // 120 count as 150.
        double tallest = kNodeHeight;
        // The limit is the smaller of the row's end and the list's end, so a last row with fewer
        // nodes than columns is laid out without reading past the list.
        for (qsizetype i = row; i < std::min(row + kGridColumns, nodes.size()); ++i) {
            // x is read back from the node and stays; only y is replaced. Giving the whole row the
            // same y lines up the top edges, and taller cards grow downwards.
            nodes[i].setPosition({nodes.at(i).position().x(), y});
            // The list of heights may be shorter than the list of nodes: a card without one leaves
            // the tallest found so far as it is, 150 at least. A height that is not a number is
            // passed over too, because the comparison in std::max is false for it and keeps the
            // first argument.
            if (i < heights.size())
                tallest = std::max(tallest, heights.at(i));
        }
        // The gap is measured from the bottom of the tallest card, so a row's shorter cards have
        // more room below them. Working from the running y carries every earlier shift down: if
        // the first row needs 90 more, all later rows start 90 lower.
        y += tallest + kRowGap;
    }
}

} // namespace nodara
